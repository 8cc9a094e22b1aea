#pragma once

#include <QString>

// The texts the toolbar shows of its own: the entries of its view menu and
// everything in its customise dialog. Each is looked up on every call by the
// key "PTBLanguage." followed by its name, through Qt's id-based translation
// (qtTrId), so an installed translator supplies another language; without a
// translation the English text is returned.
namespace PTBLanguage {

// Looks a key up; the English text when no translation answers it.
QString Lookup(const char* key, const char* english);

QString PTBCustomWindowBtnAdd();     // "Add"
QString PTBCustomWindowBtnCancel();  // "Cancel"
QString PTBCustomWindowBtnDown();    // "Move Down"
QString PTBCustomWindowBtnOK();      // "OK"
QString PTBCustomWindowBtnRemove();  // "Remove"
QString PTBCustomWindowBtnReset();   // "Reset Defaults"
QString PTBCustomWindowBtnUp();      // "Move Up"
QString KTBCustomWindowTxt1();       // "Available toolbar buttons:"
QString KTBCustomWindowTxt2();       // "Current toolbar buttons:"
QString KTBCustomWindowTxt3();       // "View as:"
QString KTBPopUp1();                 // "Big Icons with Labels", display mode 0
QString KTBPopUp2();                 // "Small Icons with Labels", display mode 1
QString KTBPopUp3();                 // "Big Icons", display mode 2
QString KTBPopUp4();                 // "Small Icons", display mode 3
QString KTBPopUp5();                 // "Labels Only", display mode 4
QString KTBPopUp6();                 // "Customize"

// The name of display mode 0 to 4 (KTBPopUp1 to KTBPopUp5).
QString DisplayModeName(int mode);

}  // namespace PTBLanguage
