#pragma once
// The two pictures of the error window, drawn in code so that the module
// carries no picture files.

#include <QPixmap>
#include <QSize>

namespace errors {

// The background: white, a navy band down the left side and a thin frame,
// since the window has no border of its own.
QPixmap backgroundPicture(QSize size);

// The icon: a red round sign with a white exclamation mark.
QPixmap iconPicture(QSize size);

} // namespace errors
