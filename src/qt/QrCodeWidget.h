#pragma once
// A QR code of its text (UTF-8 in the code), black modules on white with the quiet zone the
// standard asks for, each module a whole number of pixels so that a phone reads it off a
// projector.
#include <QImage>
#include <QString>
#include <QWidget>

namespace lottery::qt {

class QrCodeWidget : public QWidget {
  public:
    explicit QrCodeWidget(QWidget* parent) : QWidget(parent) {}
    void SetText(const QString& text);
    // The code's modules, one pixel each, without the quiet zone; a null image for no text
    // or a text too long for any code.
    const QImage& Modules() const { return modules_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
    QImage modules_;
};

}  // namespace lottery::qt
