#pragma once

namespace ZNT {

// Icon codes of a message dialog (ZNT::Alert, AppServices::Alert).
enum AlertIcon : int {
  kAlertStop = 0,
  kAlertNote = 1,
  kAlertCaution = 2,
  kAlertNoIcon = 3,
  kAlertQuestion = 4,
};

// What a message dialog returns: the button the user pressed.
enum AlertResult : int {
  kAlertNone = 0,
  kAlertAction = 1,
  kAlertCancel = 2,
  kAlertAlternate = 3,
};

}  // namespace ZNT
