#pragma once
// What typed or pasted text an edit box keeps. Every text is stored as GBK, so a character
// GBK cannot hold is refused where it is typed, never lost later; and typed-length limits
// count GBK bytes. Text the program sets is never cut.
#include <QString>
#include <QWidget>

namespace lottery::qt {

struct Admitted {
    QString text;          // what the box holds after the edit
    qsizetype cursor = 0;  // end of what was kept of the insertion
    QString foreign;       // characters left out because GBK cannot hold them
    bool cut = false;      // part of the insertion left out for the byte limit
};

// The edit turned `before` into `after`. maxBytes 0 means no limit; a text already longer
// than the limit may still shrink.
Admitted AdmitEdit(const QString& before, const QString& after, int maxBytes);

// Tells the operator at the box why the input was refused: a tooltip and a beep.
void ShowRefusal(QWidget* box, const Admitted& admitted, int maxBytes);

}  // namespace lottery::qt
