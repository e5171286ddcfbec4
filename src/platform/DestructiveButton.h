#pragma once

#include <QColor>
#include <QList>
#include <QPushButton>

// A push button for an action that destroys something: its title in the destructive red, as dark or as light as
// it must be to read on the button's own face in the scheme in force. The style draws the face in its own shades
// of the palette's button colour, so the red is measured against the face as the style paints it: once the button
// has its size (a button is resized before it is first shown), and again whenever its size, its scheme or the
// style changes.
class DestructiveButton : public QPushButton {
    Q_OBJECT

public:
    // The platform's destructive red, used as it is wherever it reads.
    static inline const QColor Red{0xff, 0x3b, 0x30};

    explicit DestructiveButton(const QString& text, QWidget* parent = nullptr);

    // The colours of the face behind the title's line, top to bottom through its middle, at rest and under the
    // pointer, as the style paints them.
    QList<QColor> faceColours() const;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Sets the title's red for the face as it is now.
    void tint();
};
