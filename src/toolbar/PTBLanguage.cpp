/*
 * Gives the toolbar's own texts through Lookup. Each function is made by PTB_TEXT, which builds
 * the key from the function's name and keeps the English text as its fallback.
 */
#include "toolbar/PTBLanguage.h"

#include <QCoreApplication>

namespace PTBLanguage {

QString Lookup(const char* key, const char* english) {
  // qtTrId answers the id itself when no translator knows it.
  const QString translated = qtTrId(key);
  // An empty translation counts as no translation.
  if (translated.isEmpty() || translated == QLatin1String(key)) return QString::fromUtf8(english);
  return translated;
}

// #name makes the key from the function's name; KTBPopUp1, for example, looks up
// "PTBLanguage.KTBPopUp1".
#define PTB_TEXT(name, english) \
  QString name() { return Lookup("PTBLanguage." #name, english); }

PTB_TEXT(PTBCustomWindowBtnAdd, "Add")
PTB_TEXT(PTBCustomWindowBtnCancel, "Cancel")
PTB_TEXT(PTBCustomWindowBtnDown, "Move Down")
PTB_TEXT(PTBCustomWindowBtnOK, "OK")
PTB_TEXT(PTBCustomWindowBtnRemove, "Remove")
PTB_TEXT(PTBCustomWindowBtnReset, "Reset Defaults")
PTB_TEXT(PTBCustomWindowBtnUp, "Move Up")
PTB_TEXT(KTBCustomWindowTxt1, "Available toolbar buttons:")
PTB_TEXT(KTBCustomWindowTxt2, "Current toolbar buttons:")
PTB_TEXT(KTBCustomWindowTxt3, "View as:")
PTB_TEXT(KTBPopUp1, "Big Icons with Labels")
PTB_TEXT(KTBPopUp2, "Small Icons with Labels")
PTB_TEXT(KTBPopUp3, "Big Icons")
PTB_TEXT(KTBPopUp4, "Small Icons")
PTB_TEXT(KTBPopUp5, "Labels Only")
PTB_TEXT(KTBPopUp6, "Customize")

#undef PTB_TEXT

QString DisplayModeName(int mode) {
  // Any mode outside 0 to 4 gives an empty string; KTBPopUp6 belongs to no display mode.
  switch (mode) {
    case 0: return KTBPopUp1();
    case 1: return KTBPopUp2();
    case 2: return KTBPopUp3();
    case 3: return KTBPopUp4();
    case 4: return KTBPopUp5();
    default: return QString();
  }
}

}  // namespace PTBLanguage
