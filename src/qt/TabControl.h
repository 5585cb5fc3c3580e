#pragma once
// Tab control. The controls inside it are placed from its own top-left corner, as designed,
// and belong to the first page; the tabs sit along the bottom edge, where the prize board
// designs leave room for them.
#include <QTabWidget>

namespace lottery::qt {

class TabControl : public QTabWidget {
  public:
    // stage: a transparent pane and a small gold tab, for the prize board.
    TabControl(QWidget* parent, const QStringList& titles, bool stage);
    // Where the controls of the first page go.
    QWidget* Content() const { return content_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QWidget* content_;
    bool stage_;
};

}  // namespace lottery::qt
