#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class ccInspectorInfoPanel;
class winFullscreen;

namespace DataFile {
class Document;
}

// The floating info window of the full-screen reader: the document's details
// in the inspector's info panel, display only, 85 % opaque over the page. It
// shows the document as it was when the window opened.
class winFullscreenInfo : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kOpacity = 0.85;
  static constexpr QRgb kBackColor = 0xFFD9DFE7;

  explicit winFullscreenInfo(QWidget* parent = nullptr);
  ~winFullscreenInfo() override;

  // The reader that opened the window.
  winFullscreen* wFullscreen() const { return m_wFullscreen; }
  void setwFullscreen(winFullscreen* reader) { m_wFullscreen = reader; }

  // Shows the document's details.
  void Display(const std::shared_ptr<DataFile::Document>& document);

  ccInspectorInfoPanel* ctlInfo() const { return m_ctlInfo; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Event_Open();
  // The panel over the window but for a strip of 14 pixels along the bottom.
  void PositionControls();

  ccInspectorInfoPanel* m_ctlInfo = nullptr;
  QPointer<winFullscreen> m_wFullscreen;
};
