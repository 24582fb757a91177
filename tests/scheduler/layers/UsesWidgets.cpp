// A widget in a layer: builds in the widgets library, must not build in core or in util's base.
#include <QWidget>

int layerCheckWidth()
{
    QWidget widget;
    return widget.width();
}
