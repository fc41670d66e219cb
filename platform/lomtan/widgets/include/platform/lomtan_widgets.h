#pragma once
// The synthesis library's two windows, as small modal dialogs of our own that show what they
// are given: the birth data with the synthesis values computed from it, and one node of the
// twelve channel values.

#include <QDialog>
#include <cstdint>

#include "platform/lomtan.h"

class QLabel;
class QTableWidget;

namespace platform::lomtan {

// Channel labels of the twelve values, entry 1 to 12.
inline constexpr const char* kChannelLabels[kChannels] = {"P", "GI", "E",  "RP", "C",  "IG",
                                                          "V", "R",  "MC", "TR", "VB", "F"};

class LomtanInfoDialog : public QDialog {
    Q_OBJECT
  public:
    explicit LomtanInfoDialog(const PassGroup& pass, QWidget* parent = nullptr);
    QString birthText() const;
    QTableWidget* table() const { return table_; }

  private:
    QLabel* birth_;
    QTableWidget* table_;
};

class LevelInfoDialog : public QDialog {
    Q_OBJECT
  public:
    // node 1..12; values are the twelve REZULT122 values.
    LevelInfoDialog(const PassGroup& pass, const std::array<double, kChannels>& values, int node,
                    QWidget* parent = nullptr);
    QString nodeText() const;

  private:
    QLabel* node_;
};

// The entries as the callers invoke them (each memory argument after its length); both run
// modally on the calling thread. Arguments of the wrong size show nothing.
void VIEWLOMTANINFO(std::int32_t passBytes, const std::uint8_t* pass, QWidget* parent = nullptr);
void VIEWLEVELINFO(std::int32_t passBytes, const std::uint8_t* pass, std::int32_t valueCount,
                   const double* rezult122, std::int32_t node, std::int32_t mode,
                   QWidget* parent = nullptr);

}  // namespace platform::lomtan
