#include "foundation/XmlScreen.h"

namespace XmlScreen {

namespace {

// The position just past the first end at or after from; -1 when there is
// none.
qsizetype After(QStringView text, qsizetype from, QStringView end) {
  const qsizetype at = text.indexOf(end, from);
  return at < 0 ? -1 : at + end.size();
}

Finding Found(Finding::Kind kind, QStringView text, qsizetype at) {
  return Finding{kind, text.left(at).count(u'\n') + 1};
}

}  // namespace

Finding Look(QStringView text, int maxAttributes, const std::atomic<bool>* stop) {
  qsizetype i = 0;
  while (i >= 0 && (i = text.indexOf(u'<', i)) >= 0) {
    if (stop && stop->load(std::memory_order_relaxed)) break;
    const QStringView markup = text.mid(i);
    if (markup.startsWith(u"<!--")) {
      i = After(text, i + 4, u"-->");
    } else if (markup.startsWith(u"<![CDATA[")) {
      i = After(text, i + 9, u"]]>");
    } else if (markup.startsWith(u"<?")) {
      i = After(text, i + 2, u"?>");
    } else {
      // A tag or a document type, up to its '>' outside quoted values. A '<'
      // outside them ends it too: the text is no XML there, and the '<' is
      // looked at anew.
      const bool documentType = markup.startsWith(u"<!DOCTYPE");
      const qsizetype start = i;
      int attributes = 0;
      QChar quote;
      for (++i; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
          if (c == quote) quote = QChar();
        } else if (c == u'"' || c == u'\'') {
          quote = c;
        } else if (c == u'>' || c == u'<') {
          break;
        } else if (documentType && c == u'[') {
          return Found(Finding::Kind::kDeclarations, text, start);
        } else if (!documentType && c == u'=' && ++attributes > maxAttributes) {
          return Found(Finding::Kind::kManyAttributes, text, start);
        }
      }
    }
  }
  return Finding{};
}

}  // namespace XmlScreen
