#include "app/screens/draws_table_model.h"

#include "app/ui/tr.h"
#include "core/store/records.h"

namespace qv {

DrawsTableModel::DrawsTableModel(const std::vector<DrawRecord> &draws, QObject *parent)
    : QAbstractTableModel(parent), draws_(draws) {
    rows_ = filter_draw_rows(draws_, {});
    // Translated once: the view asks for the headings on every paint.
    headings_ = {trq("Núm."), trq("Data"), trq("Números")};
}

void DrawsTableModel::set_filter(const std::string &filter) {
    beginResetModel();
    rows_ = filter_draw_rows(draws_, filter);
    endResetModel();
}

int DrawsTableModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int DrawsTableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 3; }

QVariant DrawsTableModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case 0:
        return QString::number(index.row() + 1);
    case 1:
        return QString::fromStdString(draw_at(index.row()).date());
    case 2:
        return QString::fromStdString(format_numbers(draw_at(index.row()).numbers()));
    default:
        return {};
    }
}

QVariant DrawsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < 0 || section >= headings_.size()) return {};
    return headings_.at(section);
}

}  // namespace qv
