#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <mutex>

// Collects the messages that reach Qt's message handler while it lives, as
// "category: text", from any thread. One at a time.
class MessageRecorder {
 public:
  MessageRecorder() : m_previous(qInstallMessageHandler(&Record)) {
    const std::lock_guard lock(s_mutex);
    s_pCurrent = this;
  }
  ~MessageRecorder() {
    qInstallMessageHandler(m_previous);
    const std::lock_guard lock(s_mutex);
    s_pCurrent = nullptr;
  }
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  QStringList Messages() const {
    const std::lock_guard lock(s_mutex);
    return m_arsMessages;
  }
  // The messages of one category, without the category's name.
  QStringList Of(const char* category) const {
    QStringList found;
    const QString prefix = QString::fromLatin1(category) + QStringLiteral(": ");
    for (const QString& message : Messages()) {
      if (message.startsWith(prefix)) found << message.mid(prefix.size());
    }
    return found;
  }

 private:
  static void Record(QtMsgType, const QMessageLogContext& context, const QString& text) {
    const std::lock_guard lock(s_mutex);
    if (s_pCurrent) {
      s_pCurrent->m_arsMessages << QString::fromLatin1(context.category ? context.category : "") + ": " + text;
    }
  }
  static inline std::mutex s_mutex;
  static inline MessageRecorder* s_pCurrent = nullptr;
  QtMessageHandler m_previous = nullptr;
  QStringList m_arsMessages;
};
