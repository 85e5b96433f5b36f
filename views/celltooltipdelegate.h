#pragma once

#include <QStyledItemDelegate>

// Shows a cell's whole text as its tooltip when the column is narrower
// than the text, and no tooltip otherwise.
class CellToolTipDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
    // True when the text of the cell does not fit the option's rectangle.
    bool TextCut(const QStyleOptionViewItem &option, const QModelIndex &index) const;
};
