#pragma once
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <vector>

#include "core/common/chart_data.h"

class QBoxLayout;
class QScrollArea;

namespace qv {

class ScreenHost;

// Draws the core's charts one under the other (or side by side), with an
// optional line of text under them and the "Desar gràfic" button that saves
// what is drawn as a PNG.
class ChartPanel : public QWidget {
    Q_OBJECT
public:
    // `placeholder` is shown until the first charts arrive.
    ChartPanel(ScreenHost &app, QWidget *parent, const QString &placeholder = QString());

    // Several charts go side by side rather than one under the other.
    void set_side_by_side(bool on);
    // The height below which a chart is not squeezed: the panel scrolls instead.
    void set_chart_min_height(int pixels);
    // Takes "Desar gràfic" out of the panel, for a window that shows it in
    // its own row of buttons.
    QPushButton *take_save_button();

    // Replaces what is drawn. `file_name` is what the save dialog proposes.
    // While the panel is out of sight (a tab not chosen) the charts are
    // built when it comes into sight or its picture is asked for.
    void show_charts(const std::vector<ChartData> &charts, const QString &file_name, const QString &note = QString());

    // What the PNG shows: the charts with the note under them.
    QImage picture_image() const;
    QPushButton *save_button() const { return save_; }
    QLabel *note() const { return note_; }

    // "Desar gràfic": asks for a file and writes the picture there.
    void save_picture();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Builds or refills the chart views from the charts last given.
    void draw_pending();

    ScreenHost &app_;
    std::vector<ChartData> pending_;
    bool has_pending_ = false;
    QWidget *picture_;
    QScrollArea *scroll_;
    QBoxLayout *picture_layout_;
    int chart_min_height_;
    QLabel *placeholder_;
    QLabel *note_;
    QPushButton *save_;
    QString file_name_;
};

}  // namespace qv
