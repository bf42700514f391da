#include "app/ui/chart_panel.h"

#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QFontMetrics>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QPen>
#include <QScrollArea>
#include <QStackedBarSeries>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>
#include <map>
#include <memory>

#include "app/ui/fonts.h"
#include "app/ui/palette.h"
#include "app/ui/qt_text.h"
#include "app/ui/screen_host.h"
#include "app/ui/tr.h"
#include "app/ui/widget_kit.h"
#include "core/common/error.h"
#include "core/common/export_path.h"
#include "core/store/data_dir.h"

namespace qv {

namespace {

// The core names its chart colours by palette name.
QColor chart_colour(const std::string &key) {
    const auto colour = colour_named(key);
    return colour ? qcolour(*colour) : QColor();
}

constexpr int CHART_MIN_HEIGHT = 250;
// The scroll area's frame and the picture's margins around a chart.
constexpr int CHART_ROOM = 10;
// A chart's width beside its plot: the value axis with its title, and margins.
constexpr int PLOT_SIDES = 80;

// A step of 1, 2 or 5 times a power of ten giving about five value ticks;
// whole numbers when the values are counts.
double tick_step(double top, int decimals) {
    const double raw = std::max(top / 5.0, 1e-9);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude;
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * magnitude >= raw) {
            step = m * magnitude;
            break;
        }
    return decimals == 0 ? std::max(step, 1.0) : step;
}

// Series drawn: those with at least one bar.
std::vector<const ChartSeries *> drawn_series(const ChartData &data) {
    std::vector<const ChartSeries *> out;
    for (const ChartSeries &s : data.series)
        for (const ChartPoint &p : data.points)
            if (p.category == s.name) {
                out.push_back(&s);
                break;
            }
    return out;
}

// Two charts of the same shape differ only in values and texts, so a new
// analysis redraws the existing chart instead of building another.
std::string chart_shape(const ChartData &data) {
    std::string key = data.grouped ? "grouped|" : "single|";
    for (const std::string &l : chart_labels(data)) key += l + ",";
    key += "|";
    for (const ChartSeries *s : drawn_series(data)) key += s->name + "," + s->color_key + ",";
    key += data.reference ? "|" + data.reference->color_key : "|";
    return key;
}

// The legend goes beside the plot when the view is wide and above it when
// narrow, so the plot keeps its height on the analysis screen.
class ChartView : public QChartView {
public:
    using QChartView::QChartView;
    std::string shape;
    std::vector<QBarSet *> sets;  // one per drawn series
    std::vector<std::shared_ptr<std::vector<QString>>> tips;
    QValueAxis *y = nullptr;
    // The bars stand at 0, 1, 2...; their labels are categories of this axis,
    // every one where they fit, else every second or fifth.
    QCategoryAxis *x = nullptr;
    std::vector<QString> x_labels;
    int x_step = 0;
    QLineSeries *line = nullptr;

    void show_x_labels(int step) {
        if (step == x_step) return;
        x_step = step;
        for (const QString &l : x->categoriesLabels()) x->remove(l);
        const int n = static_cast<int>(x_labels.size());
        for (int i = 0; i < n; ++i)
            if (step == 1 || (step == 2 && i % 2 == 0) || (step > 2 && (i == 0 || (i + 1) % step == 0 || i == n - 1)))
                x->append(x_labels[static_cast<size_t>(i)], i);
    }

protected:
    void resizeEvent(QResizeEvent *event) override {
        const bool beside = width() >= 900;
        chart()->legend()->setAlignment(beside ? Qt::AlignRight : Qt::AlignTop);
        // One legend width for every chart, so that charts stacked in a panel keep each number in one column.
        chart()->legend()->setMinimumWidth(beside ? 190 : 0);
        chart()->legend()->setMaximumWidth(beside ? 190 : QWIDGETSIZE_MAX);
        // Two charts side by side leave too little room for a label under
        // every bar: every second or fifth bar is labelled then.
        if (x && !x_labels.empty()) {
            const double per_bar = double(width() - PLOT_SIDES - (beside ? 190 : 0)) / double(x_labels.size());
            int widest = 0;
            const QFontMetrics fm(x->labelsFont());
            for (const QString &l : x_labels) widest = std::max(widest, fm.horizontalAdvance(l));
            const double room = widest + 4;
            show_x_labels(per_bar >= room ? 1 : 2 * per_bar >= room ? 2 : 5);
        }
        QChartView::resizeEvent(event);
    }
};

// Puts the values and texts of `data` into a view of its shape.
void fill_chart_view(ChartView *view, const ChartData &data) {
    const std::vector<std::string> labels = chart_labels(data);
    std::map<std::string, int> label_index;
    for (size_t i = 0; i < labels.size(); ++i) label_index[labels[i]] = static_cast<int>(i);
    const auto series = drawn_series(data);
    double top = 0;
    for (size_t k = 0; k < series.size(); ++k) {
        // Bars of other series stand at 0 in this set, so a label shows one bar in its series' colour.
        std::vector<qreal> values(labels.size(), 0.0);
        std::vector<QString> tips(labels.size());
        for (const ChartPoint &p : data.points) {
            if (p.category != series[k]->name) continue;
            const size_t i = static_cast<size_t>(label_index[p.label]);
            values[i] = p.value;
            tips[i] = qs(chart_point_text(data, p));
            top = std::max(top, p.value);
        }
        QBarSet *set = view->sets[k];
        for (size_t i = 0; i < values.size(); ++i)
            if (set->at(static_cast<int>(i)) != values[i]) set->replace(static_cast<int>(i), values[i]);
        *view->tips[k] = std::move(tips);
    }
    if (data.reference) {
        top = std::max(top, data.reference->value);
        const double right = static_cast<double>(labels.size()) - 0.5;
        view->line->setName(qs(data.reference->name));
        view->line->replace({QPointF(-0.5, data.reference->value), QPointF(right, data.reference->value)});
    }
    const double step = tick_step(top, data.value_decimals);
    view->y->setRange(0, std::max(step, std::ceil(top * 1.05 / step) * step));
    view->y->setTickInterval(step);
    view->chart()->setTitle(qs(data.title));
    view->setAccessibleName(qs(data.title));
    view->setAccessibleDescription(qs(chart_values_text(data)));
}

ChartView *make_chart_view(ScreenHost &app, const ChartData &data, QWidget *parent, int min_height) {
    auto *chart = new QChart;
    chart->setTitleFont(body_font(11, true));
    chart->setTitleBrush(QColor(hex(Colour::Title)));
    chart->setBackgroundBrush(QColor(hex(Colour::Panel)));
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setMargins(QMargins(4, 2, 4, 2));
    chart->legend()->setAlignment(Qt::AlignTop);
    chart->legend()->setFont(body_font(9));
    chart->legend()->setLabelColor(QColor(hex(Colour::Text)));
    auto *view = new ChartView(chart, parent);
    view->shape = chart_shape(data);

    const std::vector<std::string> labels = chart_labels(data);
    QAbstractBarSeries *bars = data.grouped ? static_cast<QAbstractBarSeries *>(new QBarSeries)
                                            : static_cast<QAbstractBarSeries *>(new QStackedBarSeries);
    bars->setBarWidth(data.grouped ? 0.7 : 0.75);
    for (const ChartSeries *s : drawn_series(data)) {
        auto *set = new QBarSet(qs(s->name));
        set->append(QList<qreal>(static_cast<qsizetype>(labels.size()), 0.0));
        const QColor colour = chart_colour(s->color_key);
        set->setColor(colour);
        set->setBorderColor(colour);
        auto tips = std::make_shared<std::vector<QString>>();
        QObject::connect(set, &QBarSet::hovered, set, [tips](bool status, int index) {
            if (status && index >= 0 && index < static_cast<int>(tips->size()))
                QToolTip::showText(QCursor::pos(), (*tips)[static_cast<size_t>(index)]);
            else
                QToolTip::hideText();
        });
        bars->append(set);
        view->sets.push_back(set);
        view->tips.push_back(tips);
    }
    chart->addSeries(bars);

    auto *x = new QCategoryAxis;
    x->setRange(-0.5, static_cast<double>(labels.size()) - 0.5);
    x->setStartValue(-0.5);
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (const std::string &l : labels) view->x_labels.push_back(qs(l));
    view->x = x;
    view->show_x_labels(1);
    x->setTitleText(qs(data.x_title));
    x->setTitleFont(body_font(9));
    x->setLabelsFont(body_font(labels.size() > 20 ? 7 : 9));
    // Two digits fit under a bar even where the axis would cut them to "...".
    x->setTruncateLabels(false);
    x->setGridLineVisible(false);
    chart->addAxis(x, Qt::AlignBottom);
    bars->attachAxis(x);

    view->y = new QValueAxis;
    view->y->setTickType(QValueAxis::TicksDynamic);
    view->y->setTickAnchor(0);
    view->y->setLabelFormat(QStringLiteral("%.%1f").arg(data.value_decimals));
    view->y->setTitleText(qs(data.y_title));
    view->y->setTitleFont(body_font(9));
    view->y->setLabelsFont(body_font(8));
    view->y->setGridLineColor(QColor(hex(Colour::Button)));
    chart->addAxis(view->y, Qt::AlignLeft);
    bars->attachAxis(view->y);

    if (data.reference) {
        // Drawn against a hidden axis whose ends are the outer edges of the first and last bars.
        view->line = new QLineSeries;
        QPen pen(chart_colour(data.reference->color_key));
        pen.setStyle(Qt::DashLine);
        pen.setWidthF(2);
        view->line->setPen(pen);
        chart->addSeries(view->line);
        auto *along = new QValueAxis;
        along->setRange(-0.5, static_cast<double>(labels.size()) - 0.5);
        along->setVisible(false);
        chart->addAxis(along, Qt::AlignBottom);
        view->line->attachAxis(along);
        view->line->attachAxis(view->y);
    }

    view->setObjectName("chart_view");
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(min_height);
    view->viewport()->setFocusPolicy(Qt::NoFocus);  // the view itself takes the focus and carries the name
    fill_chart_view(view, data);
    return view;
}

}  // namespace

ChartPanel::ChartPanel(ScreenHost &app, QWidget *parent, const QString &placeholder)
    : QWidget(parent), app_(app), chart_min_height_(CHART_MIN_HEIGHT) {
    setObjectName("chart_panel");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);

    // Two charts do not fit every screen height: they scroll instead of squeezing.
    auto *scroll = new QScrollArea(this);
    scroll_ = scroll;
    scroll->setObjectName("chart_scroll");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Only a frame around the charts: the keyboard goes to the charts themselves, which carry the names.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setFocusPolicy(Qt::NoFocus);
    // One whole chart is always in sight.
    scroll->setMinimumHeight(chart_min_height_ + CHART_ROOM);
    picture_ = new QWidget;
    picture_->setObjectName("chart_picture");
    picture_->setAutoFillBackground(true);
    QPalette pal = picture_->palette();
    pal.setColor(QPalette::Window, QColor(hex(Colour::Panel)));
    picture_->setPalette(pal);
    picture_layout_ = new QVBoxLayout(picture_);
    picture_layout_->setContentsMargins(4, 4, 4, 4);
    picture_layout_->setSpacing(4);
    placeholder_ = new QLabel(placeholder, picture_);
    placeholder_->setObjectName("chart_placeholder");
    placeholder_->setFont(body_font(11));
    placeholder_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeholder_->setVisible(!placeholder.isEmpty());
    picture_layout_->addWidget(placeholder_, 1);
    scroll->setWidget(picture_);
    layout->addWidget(scroll, 1);

    // Outside the scrolling part, so that it is always in sight; the PNG has it under the charts.
    note_ = new QLabel(this);
    note_->setObjectName("chart_note");
    note_->setWordWrap(true);
    note_->setFont(body_font(10));
    note_->setAutoFillBackground(true);
    note_->setPalette(pal);
    note_->setStyleSheet(QStringLiteral("color: %1; padding: 2px 4px;").arg(hex(Colour::Text)));
    note_->hide();
    layout->addWidget(note_);

    save_ = coloured_button(this, trq("Desar gràfic"), body_font(11), plain_action_look());
    save_->setObjectName("chart_save");
    save_->setAccessibleName(save_->text());
    save_->setAutoDefault(false);
    save_->setEnabled(false);
    layout->addWidget(save_, 0, Qt::AlignLeft);
    connect(save_, &QPushButton::clicked, this, &ChartPanel::save_picture);
}

void ChartPanel::show_charts(const std::vector<ChartData> &charts, const QString &file_name, const QString &note) {
    pending_ = charts;
    has_pending_ = true;
    if (isVisible()) draw_pending();
    placeholder_->setVisible(charts.empty());
    note_->setText(note);
    note_->setAccessibleName(note);
    note_->setVisible(!note.isEmpty());
    file_name_ = file_name;
    save_->setEnabled(!charts.empty());
}

void ChartPanel::showEvent(QShowEvent *event) {
    draw_pending();
    QWidget::showEvent(event);
}

void ChartPanel::draw_pending() {
    if (!has_pending_) return;
    has_pending_ = false;
    const std::vector<ChartData> charts = std::move(pending_);
    pending_.clear();
    std::vector<ChartView *> views;
    for (QChartView *v : picture_->findChildren<QChartView *>(Qt::FindDirectChildrenOnly))
        views.push_back(dynamic_cast<ChartView *>(v));
    bool same_shape = views.size() == charts.size();
    for (size_t i = 0; same_shape && i < views.size(); ++i)
        same_shape = views[i] && views[i]->shape == chart_shape(charts[i]);
    if (same_shape) {
        for (size_t i = 0; i < views.size(); ++i) fill_chart_view(views[i], charts[i]);
    } else {
        for (ChartView *old : views) {
            picture_layout_->removeWidget(old);
            delete old;
        }
        for (const ChartData &c : charts)
            picture_layout_->addWidget(make_chart_view(app_, c, picture_, chart_min_height_), 1);
    }
}

void ChartPanel::set_side_by_side(bool on) {
    picture_layout_->setDirection(on ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void ChartPanel::set_chart_min_height(int pixels) {
    chart_min_height_ = pixels;
    scroll_->setMinimumHeight(pixels + CHART_ROOM);
    for (QChartView *v : picture_->findChildren<QChartView *>(Qt::FindDirectChildrenOnly)) v->setMinimumHeight(pixels);
}

QPushButton *ChartPanel::take_save_button() {
    layout()->removeWidget(save_);
    return save_;
}

QImage ChartPanel::picture_image() const {
    // Drawing what was given changes no state anyone else reads.
    const_cast<ChartPanel *>(this)->draw_pending();
    const QImage charts = picture_->grab().toImage();
    if (!note_->isVisible()) return charts;
    const QImage note = note_->grab().toImage();
    QImage out(std::max(charts.width(), note.width()), charts.height() + note.height(), QImage::Format_RGB32);
    out.fill(QColor(hex(Colour::Panel)));
    QPainter painter(&out);
    painter.drawImage(0, 0, charts);
    painter.drawImage(0, charts.height(), note);
    return out;
}

void ChartPanel::save_picture() {
    QWidget *over = window();
    const QString chosen = app_.dialogs().save_file(trq("Desar gràfic com a PNG"), qs(EXPORTS_DIR().string()),
                                                    file_name_, QStringLiteral("PNG (*.png)"), over);
    if (chosen.isEmpty()) return;
    const std::string path = with_default_extension(ss(chosen), ".png");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture_image().save(&buffer, "PNG")) {
        app_.show_error(trq("No s'ha pogut preparar el gràfic."), over);
        return;
    }
    try {
        write_export_file(path, std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
    } catch (const AppError &e) {
        app_.show_error(qs(e.what()), over);
        return;
    }
    app_.show_info(trq("Gràfic guardat correctament:\n") + qs(path), over);
}

}  // namespace qv
