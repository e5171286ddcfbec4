#pragma once

#include <QWidget>

class ElidedLabel;
class QHBoxLayout;
class QLabel;

// A row of the menu dialog: a fixed-size icon beside the row's text.
class DialogMenuCellView : public QWidget {
    Q_OBJECT

public:
    explicit DialogMenuCellView(QWidget* parent = nullptr);

    QLabel* itemLabelView() const;
    QLabel* itemImageView() const { return m_itemImageView; }
    // Stands the row in by depth levels (a nested folder under its parent) and reads its label as a path whose
    // leading folders give way first when it is cut to fit.
    void setDepth(int depth);
    static constexpr int IndentPerLevel = 16;
    static constexpr int Margin = 12;

private:
    ElidedLabel* m_itemLabelView;
    QLabel* m_itemImageView;
    QHBoxLayout* m_layout = nullptr;
};
