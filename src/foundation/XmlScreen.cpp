#include "foundation/XmlScreen.h"

namespace XmlScreen {

namespace {

// The position just past the first end at or after from; -1 when there is
// none.
qsizetype After(QByteArrayView text, qsizetype from, QByteArrayView end) {
  const qsizetype at = text.indexOf(end, from);
  return at < 0 ? -1 : at + end.size();
}

Finding Found(Finding::Kind kind, QByteArrayView text, qsizetype at) {
  return Finding{kind, text.first(at).count('\n') + 1};
}

}  // namespace

Finding Look(QByteArrayView text, int maxAttributes, const std::atomic<bool>* stop) {
  qsizetype i = 0;
  while (i >= 0 && (i = text.indexOf('<', i)) >= 0) {
    if (stop && stop->load(std::memory_order_relaxed)) break;
    const QByteArrayView markup = text.sliced(i);
    if (markup.startsWith("<!--")) {
      i = After(text, i + 4, "-->");
    } else if (markup.startsWith("<![CDATA[")) {
      i = After(text, i + 9, "]]>");
    } else if (markup.startsWith("<?")) {
      i = After(text, i + 2, "?>");
    } else {
      // A tag or a document type, up to its '>' outside quoted values. A '<'
      // outside them ends it too: the text is no XML there, and the '<' is
      // looked at anew.
      const bool documentType = markup.startsWith("<!DOCTYPE");
      const qsizetype start = i;
      int attributes = 0;
      char quote = 0;
      for (++i; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '>' || c == '<') {
          break;
        } else if (documentType && c == '[') {
          return Found(Finding::Kind::kDeclarations, text, start);
        } else if (!documentType && c == '=' && ++attributes > maxAttributes) {
          return Found(Finding::Kind::kManyAttributes, text, start);
        }
      }
    }
  }
  return Finding{};
}

}  // namespace XmlScreen
