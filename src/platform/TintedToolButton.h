#pragma once

#include <QToolButton>

// A tool button whose icon is drawn in its palette's button text colour, as its text is, and dimmed with it when
// disabled: on a coloured bar every glyph takes the bar's tint, whatever colours the icon theme gave it. The frame
// that shows the keyboard is on it takes the same tint.
class TintedToolButton : public QToolButton {
    Q_OBJECT

public:
    using QToolButton::QToolButton;

    static constexpr int FocusFrameWidth = 2;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintFocusFrame(QPainter* painter, const QColor& tint) const;
};
