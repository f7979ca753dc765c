#pragma once
// The program's own pictures, drawn at run time: the main window background, the About picture
// and the program icon.

#include <QIcon>
#include <QPixmap>

namespace quelvar {

// Dark grey desktop with a faint accelerogram and the program's name.
QPixmap mainBackground(const QSize& size);
// Picture behind the About window's labels.
QPixmap aboutPicture(const QSize& size);
QIcon programIcon();

}  // namespace quelvar
