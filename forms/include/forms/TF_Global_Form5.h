#pragma once
// The root of the suite's ordinary windows: the standard toolbar strip on top
// of a body that derived windows fill through formLayout().

#include "forms/ToolbarStrip.h"

#include <QWidget>

class QVBoxLayout;

namespace forms {

class TF_Global_Form5 : public QWidget {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    QFrame* Panel_ToolBar;
    QFrame* Panel_TopToolBar;
    QFrame* ToolBar1;
    QFrame* Bevel_Panel;
    QFrame* Panel_Separator_1;

    // The window's layout: the toolbar strip first, then whatever derived
    // windows add.
    QVBoxLayout* formLayout() const { return formLayout_; }
    const ToolbarStrip& toolbarStrip() const { return strip_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QVBoxLayout* formLayout_;
    ToolbarStrip strip_;
    bool centred_ = false;
};

} // namespace forms
