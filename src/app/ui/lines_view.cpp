#include "app/ui/lines_view.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "app/ui/tr.h"

namespace qv {

namespace {

// A text box's document margin, around the whole text.
constexpr int MARGIN = 4;

// Lays `layout` out in lines of `width` as a text box wraps them; returns its height.
qreal wrap(QTextLayout &layout, qreal width) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

// Paints each line wrapped, with the text box's margins above the first and
// below the last, and measures the runs of alike lines once.
class LinesDelegate : public QAbstractItemDelegate {
public:
    explicit LinesDelegate(LinesView *view) : QAbstractItemDelegate(view), view_(view) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const QRect band = option.rect.adjusted(0, top_margin(index), 0, -bottom_margin(index));
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (option.state & QStyle::State_Active) ? QPalette::Active
                                                                                   : QPalette::Inactive;
        painter->save();
        if (selected) painter->fillRect(band, option.palette.brush(group, QPalette::Highlight));
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        QTextLayout layout(index.data(Qt::DisplayRole).toString(), view_->font(), view_);
        wrap(layout, text_width());
        layout.draw(painter, QPointF(band.left() + MARGIN, band.top()));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override {
        const LineSource &source = static_cast<const LinesModel *>(index.model())->source();
        const int row = index.row();
        const bool uniform = row >= source.uniform_first && row < source.uniform_first + source.uniform_count;
        const int width = text_width();
        int height;
        if (uniform) {
            if (sample_width_ != width || sample_font_ != view_->font()) {
                sample_width_ = width;
                sample_font_ = view_->font();
                sample_height_ = measure(source.uniform_sample, width);
            }
            height = sample_height_;
        } else {
            height = measure(index.data(Qt::DisplayRole).toString(), width);
        }
        return QSize(width + 2 * MARGIN, height + top_margin(index) + bottom_margin(index));
    }

private:
    int text_width() const { return std::max(1, view_->viewport()->width() - 2 * MARGIN); }
    int measure(const QString &text, int width) const {
        QTextLayout layout(text, view_->font(), view_);
        return static_cast<int>(std::ceil(wrap(layout, width)));
    }
    static int top_margin(const QModelIndex &index) { return index.row() == 0 ? MARGIN : 0; }
    static int bottom_margin(const QModelIndex &index) {
        return index.row() == index.model()->rowCount() - 1 ? MARGIN : 0;
    }

    LinesView *view_;
    mutable int sample_width_ = -1;
    mutable QFont sample_font_;
    mutable int sample_height_ = 0;
};

}  // namespace

void LinesModel::set_source(LineSource source) {
    beginResetModel();
    source_ = std::move(source);
    endResetModel();
}

int LinesModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : source_.count; }

QVariant LinesModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= source_.count) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return source_.line(index.row());
    return {};
}

Qt::ItemFlags LinesModel::flags(const QModelIndex &index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

LinesView::LinesView(std::function<void(const QString &)> copy, QWidget *parent)
    : QListView(parent), model_(new LinesModel(this)), copy_(std::move(copy)) {
    setModel(model_);
    setItemDelegate(new LinesDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Lines rewrap when the width changes, as in a text box.
    setResizeMode(QListView::Adjust);
    const auto add_action = [this](const QString &text, QKeySequence::StandardKey key, auto slot) {
        auto *action = new QAction(text, this);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
    };
    add_action(trq("Copiar"), QKeySequence::Copy, &LinesView::copy_selection);
    add_action(trq("Seleccionar-ho tot"), QKeySequence::SelectAll, &LinesView::selectAll);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void LinesView::set_source(LineSource source) {
    model_->set_source(std::move(source));
    // From the top, as a text box given a new text.
    scrollToTop();
}

void LinesView::set_text(const QString &text) {
    auto lines = std::make_shared<QStringList>(text.split('\n'));
    LineSource source;
    source.count = static_cast<int>(lines->size());
    source.line = [lines](int i) { return lines->at(i); };
    set_source(std::move(source));
}

QString LinesView::text() const {
    const LineSource &source = model_->source();
    QStringList lines;
    lines.reserve(source.count);
    for (int i = 0; i < source.count; ++i) lines.push_back(source.line(i));
    return lines.join('\n');
}

QString LinesView::selected_text() const {
    QModelIndexList rows = selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QStringList lines;
    lines.reserve(rows.size());
    for (const QModelIndex &i : rows) lines.push_back(i.data(Qt::DisplayRole).toString());
    return lines.join('\n');
}

void LinesView::copy_selection() {
    const QString text = selected_text();
    if (!text.isEmpty() && copy_) copy_(text);
}

// A list copies only its current line on Ctrl+C.
void LinesView::keyPressEvent(QKeyEvent *event) {
    if (event == QKeySequence::Copy) {
        copy_selection();
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

// A list lays its items out again on a new width only when it wraps them
// itself, and then a tenth of a second later; these lines wrap at once.
void LinesView::resizeEvent(QResizeEvent *event) {
    QListView::resizeEvent(event);
    if (event->size().width() != event->oldSize().width()) scheduleDelayedItemsLayout();
}

}  // namespace qv
