#pragma once

// The program's named pictures: X(accessor, "file name") for each of them.
// The files lie in resources/ and are drawn by tools/picturegen, which reads
// this same list. Mask pictures are grey: black is opaque, white transparent.
#define SHEAFWELL_PICTURES(X)                                                      \
  /* Tab strip: close box and more-tabs button, each with three masks. */          \
  X(closeBoxData, "closeBoxData.png")                                              \
  X(closeBoxMask, "closeBoxMask.png")                                              \
  X(closeBoxMaskOver, "closeBoxMaskOver.png")                                      \
  X(closeBoxMaskClicked, "closeBoxMaskClicked.png")                                \
  X(moreTabsData, "moreTabsData.png")                                              \
  X(moreTabsMask, "moreTabsMask.png")                                              \
  X(moreTabsMaskOver, "moreTabsMaskOver.png")                                      \
  X(moreTabsMaskClicked, "moreTabsMaskClicked.png")                                \
  /* Tab strip: the shapes of a tab's two ends, for the four facings. */           \
  X(leftTabMask, "leftTabMask.png")                                                \
  X(rightTabMask, "rightTabMask.png")                                              \
  X(leftTabMaskS, "leftTabMaskS.png")                                              \
  X(rightTabMaskS, "rightTabMaskS.png")                                            \
  X(leftTabMaskE, "leftTabMaskE.png")                                              \
  X(rightTabMaskE, "rightTabMaskE.png")                                            \
  X(leftTabMaskW, "leftTabMaskW.png")                                              \
  X(rightTabMaskW, "rightTabMaskW.png")                                            \
  /* Tab strip: outlines of a tab's ends with their masks, fill, base lines. */    \
  X(leftTabOutline, "leftTabOutline.png")                                          \
  X(leftTabOutlineMask, "leftTabOutlineMask.png")                                  \
  X(rightTabOutline, "rightTabOutline.png")                                        \
  X(rightTabOutlineMask, "rightTabOutlineMask.png")                                \
  X(leftTabOutlineS, "leftTabOutlineS.png")                                        \
  X(leftTabOutlineMaskS, "leftTabOutlineMaskS.png")                                \
  X(rightTabOutlineS, "rightTabOutlineS.png")                                      \
  X(rightTabOutlineMaskS, "rightTabOutlineMaskS.png")                              \
  X(tabBackground, "tabBackground.png")                                            \
  X(tabBackgroundS, "tabBackgroundS.png")                                          \
  X(tabSeparator, "tabSeparator.png")                                              \
  X(tabSeparatorS, "tabSeparatorS.png")                                            \
  X(tabSeparatorE, "tabSeparatorE.png")                                            \
  X(tabSeparatorW, "tabSeparatorW.png")                                            \
  X(tabTopMostSeparator, "tabTopMostSeparator.png")                                \
  X(tabTopMostSeparatorS, "tabTopMostSeparatorS.png")                              \
  X(tabTopMostSeparatorE, "tabTopMostSeparatorE.png")                              \
  X(tabTopMostSeparatorW, "tabTopMostSeparatorW.png")                              \
  /* Toolbar icons, 32 x 32. */                                                    \
  X(arrow_up_blue, "arrow_up_blue.png")                                            \
  X(arrow_down_blue, "arrow_down_blue.png")                                        \
  X(document_up, "document_up.png")                                                \
  X(document_down, "document_down.png")                                            \
  X(singlePage, "singlePage.png")                                                  \
  X(twoUpPage, "twoUpPage.png")                                                    \
  X(zoom_in, "zoom_in.png")                                                        \
  X(zoom_out, "zoom_out.png")                                                      \
  X(view_1_1, "view_1_1.png")                                                      \
  X(monitor, "monitor.png")                                                        \
  X(window_earth, "window_earth.png")                                              \
  X(mail2, "mail2.png")                                                            \
  X(printer3, "printer3.png")                                                      \
  X(folder_document, "folder_document.png")                                        \
  X(document_ok, "document_ok.png")                                                \
  X(picCancel, "delete.png")                                                       \
  X(picExit, "exit.png")                                                           \
  X(singlePageMode, "singlePageMode.png")                                          \
  X(continuousPageMode, "continuousPageMode.png")                                  \
  X(information, "information.png")                                                \
  X(document_notebook, "document_notebook.png")                                    \
  /* List cells, 16 x 16. */                                                       \
  X(signal_flag_yellow, "signal_flag_yellow.png")                                  \
  X(check, "check.png")                                                            \
  /* Utility buttons and their bar. */                                             \
  X(borderlessAddImage, "borderlessAddImage.png")                                  \
  X(borderlessAddPressed, "borderlessAddPressed.png")                              \
  X(borderlessAddImageDisabled, "borderlessAddImageDisabled.png")                  \
  X(borderlessRemoveImage, "borderlessRemoveImage.png")                            \
  X(borderlessRemovePressed, "borderlessRemovePressed.png")                        \
  X(borderlessRemoveImageDisabled, "borderlessRemoveImageDisabled.png")            \
  X(borderlessActionImage, "borderlessActionImage.png")                            \
  X(borderlessActionPressed, "borderlessActionPressed.png")                        \
  X(borderlessActionImageDisabled, "borderlessActionImageDisabled.png")            \
  X(borderlessRepeat, "borderlessRepeat.png")                                      \
  X(borderlessRepeatPressed, "borderlessRepeatPressed.png")                        \
  /* Border of the rounded search field. */                                        \
  X(picRoundLeft, "picRoundLeft.png")                                              \
  X(picRoundLeftWithArrow, "picRoundLeftWithArrow.png")                            \
  X(picRoundMiddle, "picRoundMiddle.png")                                          \
  X(picRoundRight, "picRoundRight.png")                                            \
  X(picRoundRightClose, "picRoundRightClose.png")                                  \
  X(picRoundRightPressed, "picRoundRightPressed.png")                              \
  /* Document file box. */                                                         \
  X(view16, "view16.png")                                                          \
  X(sign_warning, "sign_warning.png")                                              \
  /* Source list rows, 16 x 16. */                                                 \
  X(cabinet, "cabinet.png")                                                        \
  X(cabinet_open, "cabinet_open.png")                                              \
  X(businesspeople, "businesspeople.png")                                          \
  X(newspaper, "newspaper.png")                                                    \
  X(garbage_empty, "garbage_empty.png")                                            \
  X(view, "view.png")                                                              \
  X(folder_closed, "folder_closed.png")                                            \
  /* About box and Getting Started assistant. */                                   \
  X(logo, "logo.png")                                                              \
  X(picIcon, "picIcon.png")                                                        \
  X(picOrganize, "picOrganize.png")                                                \
  X(picSearch, "picSearch.png")                                                    \
  X(picRead, "picRead.png")                                                        \
  X(picPrint, "picPrint.png")                                                      \
  X(picShare, "picShare.png")                                                      \
  X(picAnnotate, "picAnnotate.png")                                                \
  X(picManage, "picManage.png")
