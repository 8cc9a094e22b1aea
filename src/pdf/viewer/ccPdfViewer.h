#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class clsPDFViewer;

// The container that windows and views place where they show a PDF. It holds
// one viewer, filling it, and shows each file as a private copy in the
// system's temporary folder ("Temp" and nine digits): the copy is made anew
// for every file shown, is readable by its owner only, and is removed when
// the next file is shown and when the control goes. A copy that cannot be
// removed then is tried again when the control goes.
class ccPdfViewer : public QWidget {
  Q_OBJECT

 public:
  // Draws the numbers of the copies' names, 0 to 999999999.
  using NumberSource = std::function<quint32()>;

  explicit ccPdfViewer(QWidget* parent = nullptr);
  // Removes the copies, then raises Close.
  ~ccPdfViewer() override;

  // Shows a copy of the file; an empty path or a missing file empties the
  // viewer. A failure to copy raises ZNT_FileException, a file that is no
  // PDF RuntimeException "Unable to open file (...)"; either leaves the
  // viewer as it was.
  void DisplayPDF(const QString& file);
  clsPDFViewer* Viewer() const { return m_ctlPdfViewer; }
  void PositionControls();

  // The copy on show; empty when none.
  const QString& CurrentCopy() const { return m_fPDFTemp; }
  // The default draws from the system's random source.
  void setNumberSource(NumberSource source) { m_fnNumberSource = std::move(source); }

 signals:
  // After the control is first shown, with the viewer in place and focused.
  void Open(ccPdfViewer* sender);
  void Close(ccPdfViewer* sender);
  void PageChanged(ccPdfViewer* sender);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Event_Open();
  void Event_Close();
  QString CopyFileToTemp(const QString& source);
  // Removes a copy, or keeps it for another try at close.
  void RemoveCopy(const QString& copy);
  void ViewerPageChanged();

  QStringList m_arfDeleteLater;
  clsPDFViewer* m_ctlPdfViewer = nullptr;
  QString m_fPDFTemp;
  bool m_bOpened = false;
  NumberSource m_fnNumberSource;
};
