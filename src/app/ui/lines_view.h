#pragma once
// A read-only text of many lines that makes a line only when it is painted,
// read or copied: a text box lays out every line it holds, which over a long
// history cost far more than the work that made the text.
#include <QAbstractListModel>
#include <QListView>
#include <QString>
#include <functional>

namespace qv {

// What a LinesView shows: `count` lines, line i being line(i).
// The lines [uniform_first, uniform_first + uniform_count) are each no wider
// than `uniform_sample`: the view wraps that sample and gives all of them its
// height, in place of measuring every one (wrapped at a narrow width, a
// shorter line of the run may keep a spare row).
struct LineSource {
    int count = 0;
    std::function<QString(int)> line;
    int uniform_first = 0;
    int uniform_count = 0;
    QString uniform_sample;
};

class LinesModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    void set_source(LineSource source);
    const LineSource &source() const { return source_; }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    LineSource source_;
};

// The lines in the view's font, wrapped at its width at word boundaries,
// with the margins of a text box. A click, Shift and the arrows select
// lines; Ctrl+A selects them all; Ctrl+C hands the selected lines, joined by
// "\n", to `copy`; the context menu offers both, as a text box's does. Each
// line is an item a screen reader reads.
class LinesView : public QListView {
    Q_OBJECT
public:
    LinesView(std::function<void(const QString &)> copy, QWidget *parent = nullptr);

    void set_source(LineSource source);
    // A short text shown as it is, one item per line.
    void set_text(const QString &text);
    // Every line joined by "\n".
    QString text() const;
    // The selected lines, top to bottom, joined by "\n".
    QString selected_text() const;
    // Hands the selected lines to `copy`; nothing when none is selected.
    void copy_selection();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    LinesModel *model_;
    std::function<void(const QString &)> copy_;
};

}  // namespace qv
