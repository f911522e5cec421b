// The words of a size look: every size key a size look may list, and the text naming the sizes a
// size look covers ("On every size", else "On " and the sizes' names).
#pragma once

#include <QString>
#include <QStringList>

namespace document {
struct SizeLook;
}

// The keys of the sizes a desktop offers, in size order.
QStringList allWidgetSizeKeys();

// "On every size" when the size look lists every widget size (other keys do not matter), else
// "On " followed by its sizes' names ("On Small and Medium"; "On no size" when it lists none).
QString sizeLookSizesText(const document::SizeLook& look);
