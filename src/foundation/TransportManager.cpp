#include "foundation/TransportManager.h"

#include <QXmlStreamReader>

#include "foundation/Exceptions.h"
#include "foundation/TransportableArray.h"
#include "foundation/TransportableDictionary.h"
#include "foundation/TransportableScalar.h"

namespace TransportManager {
namespace {

const QString kRootName = QStringLiteral("TransportableItem");

// The shared factory of elements and text nodes; nothing is attached to it.
QDomDocument& myXMLDoc() {
  static QDomDocument document;
  return document;
}

QDomNode FirstValueChild(const QDomNode& node) {
  QDomNode child = node.firstChild();
  while (!child.isNull() && IsLayoutNode(child)) child = child.nextSibling();
  return child;
}

template <typename T>
TransportableItemPtr Make(const QDomNode& node) {
  return std::make_shared<T>(node);
}

}  // namespace

bool IsLayoutNode(const QDomNode& node) {
  if (node.isComment() || node.isProcessingInstruction()) return true;
  if (!node.isText() || node.isCDATASection()) return false;
  const QString text = node.nodeValue();
  return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
  });
}

TransportableItemPtr DecodeTransportableItem(const QDomNode& start) {
  QDomNode node = start;
  if (node.isNull()) return nullptr;
  if (node.isDocument()) node = node.toDocument().documentElement();
  if (node.isElement() && node.nodeName() == kRootName) {
    node = FirstValueChild(node);
    if (node.isNull()) {
      throw UnsupportedFormatException(QStringLiteral("A \"TransportableItem\" element holds no value"));
    }
  }
  if (!node.isElement()) return nullptr;

  using Factory = TransportableItemPtr (*)(const QDomNode&);
  static const struct {
    QLatin1String name;
    Factory make;
  } kKinds[] = {
      {QLatin1String("string"), &Make<TransportableString>},
      {QLatin1String("integer"), &Make<TransportableInteger>},
      {QLatin1String("double"), &Make<TransportableDouble>},
      {QLatin1String("boolean"), &Make<TransportableBoolean>},
      {QLatin1String("color"), &Make<TransportableColor>},
      {QLatin1String("array"), &Make<TransportableArray>},
      {QLatin1String("dictionary"), &Make<TransportableDictionary>},
      {QLatin1String("file"), &Make<TransportableFolderItem>},
  };
  const QString name = node.nodeName();
  for (const auto& kind : kKinds) {
    if (name == kind.name) return kind.make(node);
  }
  return nullptr;
}

QString Save(const TransportableItem& item) {
  QDomDocument document;
  document.appendChild(document.createProcessingInstruction(
      QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
  QDomElement root = document.createElement(kRootName);
  root.appendChild(document.importNode(item.AsXMLElement(), true));
  document.appendChild(root);
  return document.toString(2);
}

QDomElement NewXMLElement(const QString& name) { return myXMLDoc().createElement(name); }

QDomText NewXMLText(const QString& text) { return myXMLDoc().createTextNode(text); }

QDomDocument ParseXML(const QByteArray& text) {
  QDomDocument document;
  QXmlStreamReader reader(text);
  // The open element; null at the top level, where only the root element is kept.
  QDomNode current;
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::StartElement: {
        QDomElement element = document.createElement(reader.qualifiedName().toString());
        if (current.isNull()) {
          document.appendChild(element);
        } else {
          current.appendChild(element);
        }
        current = element;
        break;
      }
      case QXmlStreamReader::EndElement:
        current = current.parentNode().isElement() ? current.parentNode() : QDomNode();
        break;
      case QXmlStreamReader::Characters: {
        if (current.isNull()) break;
        if (reader.isCDATA()) {
          current.appendChild(document.createCDATASection(reader.text().toString()));
          break;
        }
        // The reader may hand one text over in pieces; keep it one node.
        QDomNode last = current.lastChild();
        if (last.isText() && !last.isCDATASection()) {
          last.toText().appendData(reader.text().toString());
        } else {
          current.appendChild(document.createTextNode(reader.text().toString()));
        }
        break;
      }
      case QXmlStreamReader::Comment:
        if (!current.isNull()) current.appendChild(document.createComment(reader.text().toString()));
        break;
      case QXmlStreamReader::ProcessingInstruction:
        if (!current.isNull()) {
          current.appendChild(document.createProcessingInstruction(
              reader.processingInstructionTarget().toString(),
              reader.processingInstructionData().toString()));
        }
        break;
      default:
        break;
    }
  }
  if (reader.hasError()) {
    throw UnsupportedFormatException(QStringLiteral("The XML text is damaged at line %1: %2")
                                         .arg(reader.lineNumber())
                                         .arg(reader.errorString()));
  }
  if (document.documentElement().isNull()) {
    throw UnsupportedFormatException(QStringLiteral("The XML text holds no element"));
  }
  return document;
}

}  // namespace TransportManager
