#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <vector>

// The argument vector of a program to start (posix_spawn, exec): its name
// and its arguments in the system's encoding, ended by a null pointer. Lives
// as long as the call that takes it.
class ProgramArguments {
 public:
  ProgramArguments(const QString& program, const QStringList& arguments) {
    m_arTexts.push_back(QFile::encodeName(program));
    for (const QString& argument : arguments) m_arTexts.push_back(argument.toLocal8Bit());
    for (QByteArray& text : m_arTexts) m_arArgv.push_back(text.data());
    m_arArgv.push_back(nullptr);
  }
  ProgramArguments(const ProgramArguments&) = delete;
  ProgramArguments& operator=(const ProgramArguments&) = delete;

  const char* Program() const { return m_arTexts.front().constData(); }
  char* const* Argv() const { return m_arArgv.data(); }

 private:
  std::vector<QByteArray> m_arTexts;
  std::vector<char*> m_arArgv;
};
