/*
 * Builds the generator screen and carries out its actions: previewing the numbers of a box,
 * generating columns, and exporting or copying the result. The widgets hold the state:
 * show_generator_screen stores pointers to them in the app's GenerationScreens, and read_choices
 * turns what they show into plain strings for both the preview and the real run. A run writes its
 * report into the results box, and copying and the CSV export read it back from there. The actions
 * check those pointers before use, so they also cope with a screen that is gone.
 */
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

#include "checking/saved_plays.h"
#include "common/error.h"
#include "generation/generation_screens.h"
#include "generation/generator_report.h"
#include "generation/generator_run.h"
#include "reports/reports_screens.h"
#include "shell/bonoloto_app.h"
#include "store/data_dir.h"

namespace qv {

namespace {

// The style hint and the fixed pitch steer Qt to another monospaced face where this family is not
// installed, so that columns of numbers stay aligned.
QFont fixed_font(int points) {
    QFont f(QStringLiteral("Consolas"));
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    f.setPointSize(points);
    return f;
}

// Width in pixels of a run of zeros in the widget's present font, so the font has to be set before
// this is called; drop_down and entry both keep that order. With a zero 8 pixels wide, 14
// characters give 112, and drop_down adds 26 to reach a minimum of 138.
int char_width(const QWidget *w, int chars) {
    return QFontMetrics(w->font()).horizontalAdvance(QLatin1Char('0')) * chars;
}

// Shared by the banner's style sheet and the background of BallsDrawing, so that the drawing shows
// no edge against the banner. Change the colour here, not in one of the two places.
const QString BANNER_BG = QStringLiteral("#103a5c");
const QString BANNER_SOFT = QStringLiteral("#cfe8f3");
// The gap between the screen's bands.
constexpr int SECTION_GAP = 6;

// Six decorative balls with their caption, 310 x 90.
class BallsDrawing : public QWidget {
public:
    explicit BallsDrawing(QWidget *parent) : QWidget(parent) {
        setObjectName("generator_balls");
        // paintEvent uses absolute coordinates worked out for this size, so the two must change
        // together.
        setFixedSize(310, 90);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        // Both arrays run in parallel and the loop below counts to six, so a ball more or less
        // means changing all three.
        static const char *numbers[] = {"07", "13", "22", "31", "38", "46"};
        static const char *fills[] = {"#f0b429", "#2ca58d", "#4a90c2", "#e36a5d", "#8b6fb3", "#f28c45"};
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), QColor(BANNER_BG));
        p.setFont(helvetica(11, true));
        for (int i = 0; i < 6; ++i) {
            // Centres lie 47 apart, at x = 28, 75, 122, 169, 216 and 263. With a radius of 19 the
            // last circle ends at 282, inside the width of 310, and neighbours keep 9 pixels
            // between them, less the outline.
            const QPointF c(28 + 47 * i, 44);
            // This pen draws the outline and also the number, as drawText takes its colour from
            // the pen and not from the brush.
            p.setPen(QPen(Qt::white, 2));
            p.setBrush(QColor(fills[i]));
            p.drawEllipse(c, 19, 19);
            p.drawText(QRectF(c.x() - 19, c.y() - 19, 38, 38), Qt::AlignCenter, QString::fromLatin1(numbers[i]));
        }
        p.setPen(QColor(BANNER_SOFT));
        p.setFont(helvetica(8));
        const QString caption = QStringLiteral("Només decoració — que ningú els jugui per culpa meva 😄");
        const QFontMetrics fm(p.font());
        // The rectangle is as high as one line and centred on y = 76, so the caption keeps its
        // place whatever the font's height: a line of 14 pixels runs from 69 to 83, below the
        // balls, which end near 63.
        p.drawText(QRectF(0, 76 - fm.height() / 2.0, width(), fm.height()), Qt::AlignCenter, caption);
    }
};

QLabel *label(QWidget *parent, const QString &text, const QFont &font, const QString &colour) {
    auto *l = new QLabel(text, parent);
    l->setFont(font);
    // The transparent background lets the colour of the card, strip or panel behind show through.
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(colour));
    return l;
}

QComboBox *drop_down(QWidget *parent, const QStringList &items, int chars, const QString &name) {
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setFont(helvetica(11));
    c->addItems(items);
    c->setEditable(false);
    // A minimum and not a fixed width, so a longer item can still widen the list; entry fixes its
    // width instead.
    c->setMinimumWidth(char_width(c, chars) + 26);
    c->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return c;
}

QLineEdit *entry(QWidget *parent, int chars, const QString &text, const QString &name) {
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setFont(helvetica(11));
    e->setAlignment(Qt::AlignCenter);
    e->setFixedWidth(char_width(e, chars) + 14);
    e->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    e->setStyleSheet(
        QStringLiteral("QLineEdit { background: white; color: #17212b; border: 1px solid #b8c7d3; "
                       "padding: 3px; }"));
    return e;
}

// Borrowed pointers: the frame belongs to its Qt parent and the grid to the frame's layout, so
// nobody deletes them through this struct.
struct OptionCard {
    QFrame *frame;
    QGridLayout *grid;
};

// A coloured card with a heading and a grid for its rows.
OptionCard option_card(QWidget *parent, QHBoxLayout *row, const QString &name, const QString &title, const QString &bg,
                       const QString &border, const QString &heading) {
    auto *c = new QFrame(parent);
    c->setObjectName(name);
    // The rule names this one frame because QLabel is itself a QFrame: a plain QFrame rule would
    // put the card's border around each label inside it too. It works only while the object name
    // set above is the same.
    c->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; }").arg(name, bg, border));
    auto *l = new QVBoxLayout(c);
    l->setContentsMargins(14, 8, 14, 8);
    l->setSpacing(6);
    l->addWidget(label(c, title, helvetica(11, true), heading));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    l->addLayout(grid);
    // The stretch takes up spare height, so the rows stay at the top when the other card is the
    // taller one.
    l->addStretch(1);
    // Both cards enter the row with the same stretch, so neither has a stronger claim on spare
    // width.
    row->addWidget(c, 1);
    return {c, grid};
}

QPushButton *action_button(QWidget *parent, const QString &text, std::function<void()> command, const QString &bg,
                           const QString &hover) {
    auto *b = new QPushButton(text, parent);
    b->setFont(helvetica(11, true));
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; padding: 8px 13px; }"
                                    "QPushButton:hover, QPushButton:pressed { background: %2; }")
                         .arg(bg, hover));
    // The command is copied into the connection and lives as long as the button. The button itself
    // is the context object, so nothing is called after it is destroyed.
    QObject::connect(b, &QPushButton::clicked, b, [command] { command(); });
    return b;
}

// app.generation_ui is dereferenced unchecked, so it must exist before anything in this namespace
// or the functions below is called.
GenerationScreens &ui(BonoLotoApp &app) { return *app.generation_ui; }

AnalysisCache cache_of(BonoLotoApp &app) { return app.analysis_cache(); }

// Takes a snapshot of the form as text, with no parsing or checking, so half-typed numbers pass
// through as they are. A widget that is gone leaves the field at the default GeneratorChoices
// gives it.
GeneratorChoices read_choices(BonoLotoApp &app) {
    auto &u = ui(app);
    GeneratorChoices c;
    if (u.generator_game_var) c.game = ss(u.generator_game_var->currentText());
    if (u.generator_source_var) c.source = ss(u.generator_source_var->currentText());
    if (u.generator_combo_count_var) c.count_text = ss(u.generator_combo_count_var->text());
    if (u.fixed_entry) c.fixed_text = ss(u.fixed_entry->text());
    if (u.ombrel_window_var) c.window_text = ss(u.ombrel_window_var->text());
    if (u.odd_profile_var) c.odd_choice = ss(u.odd_profile_var->currentText());
    if (u.low_profile_var) c.low_choice = ss(u.low_profile_var->currentText());
    if (u.decade_limit_var) c.decade_choice = ss(u.decade_limit_var->currentText());
    return c;
}

}  // namespace

std::string generator_game(BonoLotoApp &app) {
    auto &u = ui(app);
    return u.generator_game_var ? ss(u.generator_game_var->currentText()) : std::string("Bonoloto");
}

long long get_ombrel_window_count(BonoLotoApp &app) {
    auto &u = ui(app);
    // A missing field is parsed like an empty one, so the caller gets the parser's error and not a
    // made-up window.
    return parse_ombrel_window_count(u.ombrel_window_var ? ss(u.ombrel_window_var->text()) : std::string());
}

// Unlike get_ombrel_window_count this neither parses nor throws. The back-test needs the text
// itself, because a window too long for an integer is still named by the digits typed.
std::string get_ombrel_window_text(BonoLotoApp &app) {
    auto &u = ui(app);
    return u.ombrel_window_var ? ss(u.ombrel_window_var->text()) : std::string();
}

void refresh_generator_pool_preview(BonoLotoApp &app) {
    auto &u = ui(app);
    if (!u.generator_pool_field) return;
    // The choices are read again at each call, so a delayed refresh shows the form as it is when
    // it runs, not as it was when it was asked for.
    const std::string text = generator_pool_preview(read_choices(app), cache_of(app));
    u.generator_pool_field->setText(qs(text));
    // setText leaves the cursor at the end, which would scroll a long list of numbers to its tail;
    // this brings the first ones back into view.
    u.generator_pool_field->setCursorPosition(0);
}

// Generates, shows and then saves, in that order. A failed generation returns before anything is
// touched, so the previous report and the previously saved play stay. A failed save comes after
// the report is shown and therefore does not take it away.
void run_generator(BonoLotoApp &app) {
    auto &u = ui(app);
    // Read once, so the generation, the saved play and the status line all speak of the same
    // input.
    const GeneratorChoices choices = read_choices(app);
    GeneratorOutcome out;
    try {
        out = run_generation(choices, cache_of(app));
    } catch (const std::exception &e) {
        app.show_error(qs(e.what()));
        return;
    }
    if (u.generator_pool_field) {
        // Overwrites the preview with the pool this run really used, so that the strip and the
        // report below agree.
        u.generator_pool_field->setText(qs(out.pool_text));
        u.generator_pool_field->setCursorPosition(0);
    }
    if (u.generator_result) u.generator_result->setPlainText(qs(out.report));
    // Keeps the message beyond the catch block, so that the status line can be set first and the
    // failure told last.
    std::string save_failure;
    try {
        save_last_play(choices.game, out.columns, out.metadata);
    } catch (const std::exception &e) {
        save_failure = e.what();
    }
    app.set_status(qs(generator_status_text(choices, out.columns.size())));
    // The columns are on screen either way; the person must know they were not kept.
    if (!save_failure.empty())
        app.show_error(qs("Les combinacions s'han generat, però no s'han pogut guardar com a jugada: " + save_failure));
}

std::string get_generator_text(BonoLotoApp &app) {
    auto &u = ui(app);
    if (!u.generator_result) return "";
    // The box holds either a report or the placeholder, and the placeholder comes back as an empty
    // string. The export and copy actions rely on that to see that there is nothing to take yet.
    return generator_text_from_box(ss(u.generator_result->toPlainText()));
}

void export_generator_csv(BonoLotoApp &app) {
    // Taken before the file dialog opens, so the file gets the report that was in the box when the
    // button was pressed.
    const std::string content = get_generator_text(app);
    if (content.empty()) {
        app.show_warning(QStringLiteral("No hi ha combinacions per exportar."));
        return;
    }
    QString path = app.dialogs.save_file(QStringLiteral("Exportar combinacions a CSV"), qs(EXPORTS_DIR().string()),
                                         QStringLiteral("combinacions.csv"), QStringLiteral("CSV (*.csv)"), app.root);
    // An empty path means the dialog was cancelled, which is no error and needs no message.
    if (path.isEmpty()) return;
    // Only a name without an extension gets one: "columnes" becomes "columnes.csv", while
    // "columnes.txt" is left as chosen.
    if (fs::path(ss(path)).extension().empty()) path += QStringLiteral(".csv");
    try {
        atomic_write_text(fs::path(ss(path)), generator_csv_text(content));
    } catch (const std::exception &e) {
        app.show_error(qs(std::string("No s'ha pogut guardar el CSV: ") + e.what()));
        return;
    }
    app.show_info(QStringLiteral("CSV guardat correctament:\n") + path);
}

void copy_generator_text(BonoLotoApp &app) {
    const std::string content = get_generator_text(app);
    if (content.empty()) {
        app.show_warning(QStringLiteral("No hi ha combinacions per copiar."));
        return;
    }
    app.dialogs.set_clipboard(qs(content));
    app.show_info(QStringLiteral("Combinacions copiades al porta-retalls."));
}

// Builds the screen from top to bottom and connects the live preview last. Filling the fields with
// their starting values therefore sets off no refresh, and the single call at the end does the
// first one.
void BonoLotoApp::show_generator_screen() {
    // The screen's own banner, across the whole window, names it; without the
    // brand header and with tighter gaps the results box gets the room a
    // whole report needs.
    QFrame *f = new_main_frame(false, 0, 0);
    auto &u = ui(*this);
    // Clears what an earlier visit left behind, and has to come before the first pointer is
    // stored. It matters for preview_posted too: if the old frame went away with a refresh still
    // pending, the flag would stay true and typing a window would never refresh the preview again.
    u = GenerationScreens{};
    u.generator_frame = f;
    f->setAccessibleName(QStringLiteral("Motor de combinacions"));
    auto *l = vbox(f);

    // 1. Banner.
    auto *banner = new QFrame(f);
    banner->setObjectName("generator_banner");
    // The margins of 3 above and below leave exactly the 90 pixels that BallsDrawing needs.
    banner->setFixedHeight(96);
    banner->setStyleSheet(QStringLiteral("QFrame#generator_banner { background: %1; }").arg(BANNER_BG));
    auto *bl = new QHBoxLayout(banner);
    bl->setContentsMargins(22, 3, 18, 3);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    // Together with the stretch after the subtitle this centres the two lines vertically in the
    // banner.
    texts->addStretch(1);
    auto *title = label(banner, QStringLiteral("MOTOR DE COMBINACIONS"), helvetica(22, true), QStringLiteral("white"));
    title->setObjectName("generator_title");
    texts->addWidget(title);
    auto *subtitle = label(banner,
                           QStringLiteral("Estratègia Sorvenc o caixes clàssiques. Fixos i filtres serveixen per a "
                                          "totes les caixes."),
                           helvetica(11), BANNER_SOFT);
    subtitle->setWordWrap(true);
    texts->addWidget(subtitle);
    texts->addStretch(1);
    // The texts take all the width the drawing leaves, and the subtitle wraps when that is not
    // enough.
    bl->addLayout(texts, 1);
    bl->addWidget(new BallsDrawing(banner), 0, Qt::AlignVCenter | Qt::AlignRight);
    l->addWidget(banner);
    l->addSpacing(SECTION_GAP);

    // 2. The two cards.
    auto *cards = new QHBoxLayout;
    cards->setSpacing(12);
    cards->setContentsMargins(14, 0, 14, 0);
    const QString text_colour = color("text");
    const OptionCard card1 =
        option_card(f, cards, "generator_card_what", QStringLiteral("1  ·  QUÈ VOLS GENERAR"),
                    QStringLiteral("#eef8fc"), QStringLiteral("#b9dbe8"), QStringLiteral("#2274a5"));
    QFrame *c1 = card1.frame;
    QGridLayout *g1 = card1.grid;
    u.generator_game_var =
        drop_down(c1, {QStringLiteral("Bonoloto"), QStringLiteral("Primitiva")}, 14, "generator_game");
    QStringList sources;
    for (const auto &s : GENERATOR_SOURCES) sources << qs(s);
    u.generator_source_var = drop_down(c1, sources, 18, "generator_source");
    // On a list that cannot be edited this selects the item with that text. Were there no such
    // item in GENERATOR_SOURCES, the call would do nothing and the first one would stay selected.
    u.generator_source_var->setCurrentText(QStringLiteral("Sorvenc"));
    u.generator_combo_count_var = entry(c1, 9, QString::number(DEFAULT_GENERATOR_COMBO_COUNT), "generator_combo_count");
    u.generator_combo_count_var->setAccessibleName(QStringLiteral("Columnes"));
    u.ombrel_window_var = entry(c1, 9, QString::number(DEFAULT_ANALYSIS_WINDOW), "ombrel_window");
    u.ombrel_window_var->setAccessibleName(QStringLiteral("Sorteigs caixa Sorvenc"));
    g1->addWidget(label(c1, QStringLiteral("Joc"), helvetica(11), text_colour), 0, 0);
    g1->addWidget(u.generator_game_var, 0, 1, Qt::AlignLeft);
    g1->addWidget(label(c1, QStringLiteral("Caixa"), helvetica(11), text_colour), 0, 2);
    g1->addWidget(u.generator_source_var, 0, 3, Qt::AlignLeft);
    g1->addWidget(label(c1, QStringLiteral("Columnes"), helvetica(11), text_colour), 1, 0);
    g1->addWidget(u.generator_combo_count_var, 1, 1, Qt::AlignLeft);
    // The window entry and its hint span the right-hand columns, so that the
    // long label does not widen the "Caixa" column.
    auto *window_box = new QGridLayout;
    window_box->setContentsMargins(0, 0, 0, 0);
    window_box->setHorizontalSpacing(10);
    window_box->setVerticalSpacing(2);
    window_box->addWidget(label(c1, QStringLiteral("Sorteigs caixa Sorvenc"), helvetica(11), text_colour), 0, 0);
    window_box->addWidget(u.ombrel_window_var, 0, 1, Qt::AlignLeft);
    // Starts under the entry and runs on into the stretching third column, so the hint can be
    // wider than the entry without pushing it aside.
    window_box->addWidget(label(c1, QStringLiteral("Pots posar 3, 4, 5, 6, 7..."), helvetica(9), color("muted")), 1, 1,
                          1, 2, Qt::AlignLeft);
    window_box->setColumnStretch(2, 1);
    // Row 1, column 2, two rows high and three columns wide, so it reaches column 4. That column
    // alone stretches, which gives the long label its room and keeps the columns before it narrow.
    g1->addLayout(window_box, 1, 2, 2, 3);
    g1->setColumnStretch(4, 1);

    const OptionCard card2 =
        option_card(f, cards, "generator_card_options", QStringLiteral("2  ·  OPCIONS PER A TOTES LES CAIXES"),
                    QStringLiteral("#fff7df"), QStringLiteral("#efd792"), QStringLiteral("#a96f00"));
    QFrame *c2 = card2.frame;
    QGridLayout *g2 = card2.grid;
    u.fixed_entry = entry(c2, 24, QString(), "fixed_entry");
    u.fixed_entry->setAccessibleName(QStringLiteral("Números fixos"));
    // One list serves both profiles. The first item added to an empty list becomes the current
    // one, so the order sets the defaults: 2-4 for both profiles, and 2 for the decade limit
    // below.
    const QStringList ranges = {QStringLiteral("2-4"), QStringLiteral("3-3"), QStringLiteral("1-5")};
    u.odd_profile_var = drop_down(c2, ranges, 7, "odd_profile");
    u.low_profile_var = drop_down(c2, ranges, 7, "low_profile");
    u.decade_limit_var =
        drop_down(c2, {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}, 7, "decade_limit");
    g2->addWidget(label(c2, QStringLiteral("Números fixos"), helvetica(11), text_colour), 0, 0);
    g2->addWidget(u.fixed_entry, 0, 1, 1, 3, Qt::AlignLeft);
    g2->addWidget(label(c2, QStringLiteral("Imparells"), helvetica(10), text_colour), 1, 0);
    g2->addWidget(u.odd_profile_var, 1, 1, Qt::AlignLeft);
    g2->addWidget(label(c2, QStringLiteral("Baixos 1-24"), helvetica(10), text_colour), 1, 2);
    g2->addWidget(u.low_profile_var, 1, 3, Qt::AlignLeft);
    g2->addWidget(label(c2, QStringLiteral("Màxim mateixa dècada"), helvetica(10), text_colour), 2, 0);
    g2->addWidget(u.decade_limit_var, 2, 1, Qt::AlignLeft);
    g2->setColumnStretch(4, 1);
    l->addLayout(cards);
    l->addSpacing(SECTION_GAP);

    // 3. Pool strip.
    auto *strip = new QFrame(f);
    strip->setObjectName("generator_pool_strip");
    strip->setStyleSheet(
        QStringLiteral("QFrame#generator_pool_strip { background: #e9f7ef; border: 1px solid #a8d5b8; }"));
    auto *sl = new QHBoxLayout(strip);
    sl->setContentsMargins(14, 6, 14, 6);
    sl->setSpacing(12);
    sl->addWidget(label(strip, QStringLiteral("NÚMEROS DE LA CAIXA"), helvetica(10, true), QStringLiteral("#11694c")));
    // Not made with entry(), which fixes the width and centres the text: this field has to grow
    // with the strip. Its first text stands only until the refresh at the end of this function.
    u.generator_pool_field = new QLineEdit(QStringLiteral("Calculant caixa..."), strip);
    u.generator_pool_field->setObjectName("generator_pool");
    u.generator_pool_field->setAccessibleName(QStringLiteral("Números de la caixa"));
    // Read-only but not disabled, so a long list can still be scrolled, selected and copied.
    u.generator_pool_field->setReadOnly(true);
    u.generator_pool_field->setFont(fixed_font(10));
    u.generator_pool_field->setStyleSheet(
        QStringLiteral("QLineEdit { background: white; color: #103a5c; border: 1px solid #a8d5b8; padding: 3px; }"));
    sl->addWidget(u.generator_pool_field, 1);
    // This extra row exists for its side margins, which line the strip up with the cards and
    // buttons; the results panel gets one for the same reason.
    auto *strip_row = new QHBoxLayout;
    strip_row->setContentsMargins(14, 0, 14, 0);
    strip_row->addWidget(strip);
    l->addLayout(strip_row);
    l->addSpacing(SECTION_GAP);

    // 4. Buttons.
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(14, 0, 14, 0);
    buttons->setSpacing(8);
    // The handlers capture only the app and read the widgets when clicked, so each acts on what
    // the form or the results box holds at that moment.
    buttons->addWidget(action_button(
        f, QStringLiteral("GENERAR COMBINACIONS"), [this] { run_generator(*this); }, QStringLiteral("#16805d"),
        QStringLiteral("#11694c")));
    buttons->addWidget(action_button(
        f, QStringLiteral("Provar caixa Sorvenc"), [this] { show_ombrel_backtest_window(); }, QStringLiteral("#d39416"),
        QStringLiteral("#b5790d")));
    buttons->addWidget(action_button(
        f, QStringLiteral("CSV"), [this] { export_generator_csv(*this); }, QStringLiteral("#2274a5"),
        QStringLiteral("#195b82")));
    buttons->addWidget(action_button(
        f, QStringLiteral("PDF"), [this] { export_generator_pdf(*this); }, QStringLiteral("#2274a5"),
        QStringLiteral("#195b82")));
    buttons->addWidget(action_button(
        f, QStringLiteral("Copiar"), [this] { copy_generator_text(*this); }, QStringLiteral("#6f5aa8"),
        QStringLiteral("#58458c")));
    // Built by hand because action_button always writes white text, while this one takes its
    // colours from the app's palette.
    auto *back = new QPushButton(QStringLiteral("Tornar"), f);
    back->setFont(helvetica(11, true));
    back->setFlat(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; padding: 8px 16px; }"
                                       "QPushButton:pressed { background: %3; }")
                            .arg(color("button"), color("text"), color("button_hover")));
    QObject::connect(back, &QPushButton::clicked, this, [this] { go_back_main_menu(); });
    buttons->addWidget(back);
    buttons->addStretch(1);
    l->addLayout(buttons);
    l->addSpacing(SECTION_GAP);

    // 5. Results panel.
    auto *panel = new QFrame(f);
    panel->setObjectName("generator_results_panel");
    panel->setStyleSheet(
        QStringLiteral("QFrame#generator_results_panel { background: #0f2537; border: 1px solid #264b63; }"));
    auto *pl = new QVBoxLayout(panel);
    pl->setContentsMargins(14, 8, 14, 8);
    pl->setSpacing(4);
    pl->addWidget(label(panel, QStringLiteral("RESULTATS"), helvetica(10, true), QStringLiteral("#8fd3e8")));
    u.generator_result = new QPlainTextEdit(panel);
    u.generator_result->setObjectName("generator_result");
    u.generator_result->setAccessibleName(QStringLiteral("Resultats"));
    u.generator_result->setFont(fixed_font(11));
    u.generator_result->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab leaves the box: a keyboard user must be able to get past it.
    u.generator_result->setTabChangesFocus(true);
    // A report of many columns is longer than the box: a slim bar in the
    // panel's colours shows that there is more below.
    u.generator_result->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Lines wrap at the width of the box, so there is nothing to scroll sideways.
    u.generator_result->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    u.generator_result->setFrameShape(QFrame::NoFrame);
    u.generator_result->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: #0f2537; color: #eef6fa; selection-background-color: #2d6687; "
                       "selection-color: #eef6fa; }"
                       "QScrollBar:vertical { background: #0f2537; width: 10px; margin: 0; }"
                       "QScrollBar::handle:vertical { background: #264b63; min-height: 30px; border-radius: 4px; }"
                       "QScrollBar::handle:vertical:hover { background: #2d6687; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    {
        const QFontMetrics fm(u.generator_result->font());
        // At least 47 characters wide (half of 94) and five lines high: with digits 8 pixels wide
        // that is 8 * 94 / 2 = 376 pixels. It is measured with the box's own font, so it has to
        // follow setFont.
        u.generator_result->setMinimumSize(fm.horizontalAdvance(QLatin1Char('0')) * 94 / 2, fm.lineSpacing() * 5);
    }
    u.generator_result->document()->setDocumentMargin(2);
    // The text must be exactly this placeholder, as generator_text_from_box gets nothing but the
    // box's text to tell it from a report.
    u.generator_result->setPlainText(qs(generator_placeholder_text()));
    pl->addWidget(u.generator_result, 1);
    auto *panel_row = new QHBoxLayout;
    panel_row->setContentsMargins(14, 0, 14, 12);
    panel_row->addWidget(panel);
    // The only band with a stretch, so all the spare height of the window goes to the results.
    l->addLayout(panel_row, 1);

    // Keys.
    f->setFocusPolicy(Qt::StrongFocus);
    // An Escape that an entry leaves unused travels up to the frame; only the
    // frame's own focus leaves the screen, so typing in an entry never does.
    bind_key(f, Qt::Key_Escape, [this, f] {
        if (f->hasFocus()) go_back_main_menu();
    });
    bind_enter_focus(u.fixed_entry);
    // Qt reports the main key as Return and the one on the numeric keypad as Enter, so both are
    // bound.
    bind_key(u.fixed_entry, Qt::Key_Return, [this] { run_generator(*this); });
    bind_key(u.fixed_entry, Qt::Key_Enter, [this] { run_generator(*this); });

    // Live preview of the pool.
    auto refresh = [this] { refresh_generator_pool_preview(*this); };
    // The frame is the context of these connections, so they end with the screen. The column
    // count, the two profiles and the decade limit are not connected: changing them leaves the
    // strip as it is.
    QObject::connect(u.generator_game_var, &QComboBox::currentIndexChanged, f, refresh);
    QObject::connect(u.generator_source_var, &QComboBox::currentIndexChanged, f, refresh);
    QObject::connect(u.fixed_entry, &QLineEdit::textChanged, f, refresh);
    // Merges changes that come in quick succession: the first posts a refresh for when the event
    // loop is next free, and the others return at once. Nothing is lost, because the refresh reads
    // the text when it runs. Three changes within one event thus cost one refresh, with the last
    // text.
    QObject::connect(u.ombrel_window_var, &QLineEdit::textChanged, f, [this] {
        auto &gu = ui(*this);
        if (gu.preview_posted) return;
        gu.preview_posted = true;
        // With the frame as context the pending call is dropped when the screen is destroyed
        // first.
        QTimer::singleShot(0, gu.generator_frame, [this] {
            // Cleared before the refresh and not after it, so that a change arriving meanwhile can
            // post another.
            ui(*this).preview_posted = false;
            refresh_generator_pool_preview(*this);
        });
    });

    set_status(QStringLiteral("Motor de combinacions"));
    refresh_generator_pool_preview(*this);
    // Focus starts on the frame and not in an entry, so Escape leaves the screen straight away.
    f->setFocus(Qt::OtherFocusReason);
}

}  // namespace qv
