#pragma once

#include <QString>

class RuntimeException;

// The words that tell why a document's PDF file shows no pages, the viewer
// having raised `failure` while loading it. A file that could not be read
// (or copied for the viewer) is told with the system's reason; any other
// failure means that the file holds no PDF that can be shown: damaged, cut
// short or empty. `whose` names the document ("this document", or its title
// in quotes), `undone` what could not be done with it ("shown", "opened").
QString UnreadablePdfNotice(const RuntimeException& failure, const QString& whose, const QString& undone);
