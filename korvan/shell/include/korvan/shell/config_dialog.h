#pragma once
// CONFIG: the settings dialog of "Настройка программы". Works on local copies; "Применить"
// keeps the two folder histories, then stores everything into the globals and the settings
// file; "Отменить" stores nothing.

#include <QDialog>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "dictionary/settings.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QSpinBox;
class QTabWidget;

namespace korvan::shell {

class Session;

class ConfigDialog final : public QDialog {
    Q_OBJECT
  public:
    // The folder histories live in "DataBase/Dir.tmp" and "DataBase/Dir1.tmp" under the
    // session's working folder, whatever the data folders are.
    explicit ConfigDialog(Session& session, QWidget* parent = nullptr);

    static std::filesystem::path dataHistoryPath(const std::filesystem::path& workingFolder);
    static std::filesystem::path knowledgeHistoryPath(const std::filesystem::path& workingFolder);

    // The controls, for tests and the screenshots.
    QTabWidget* tabs() const { return tabs_; }
    QComboBox* dataFolderField() const { return dataFolder_; }
    QComboBox* knowledgeFolderField() const { return knowledgeFolder_; }
    QCheckBox* splashBox() const { return splash_; }
    QButtonGroup* testingTime() const { return testingTime_; }
    QGroupBox* highPassGroup() const { return hf_; }
    QGroupBox* lowPassGroup() const { return wf_; }
    QGroupBox* notchGroup() const { return af_; }
    QSpinBox* hfTimeConstantField() const { return hfParam3_; }
    QDoubleSpinBox* hfCutOffField() const { return hfParam4_; }
    QDoubleSpinBox* wfFirstMinimumField() const { return wfParam3_; }
    QDoubleSpinBox* wfWindowField() const { return wfParam4_; }
    QSpinBox* afFrequencyField() const { return afParam3_; }

    // "Применить": the same as pressing the button.
    void apply();
    // "...": asks for a folder for the data (knowledgeBase false) or knowledge-base field.
    void chooseFolder(bool knowledgeBase);

    void done(int r) override;

  private:
    QWidget* buildMainTab();
    QWidget* buildTestingTab();
    void keepHistory(const std::filesystem::path& path, std::vector<std::string>& history,
                     const QString& folder);

    Session& session_;
    std::filesystem::path historyData_, historyKnowledge_;
    std::vector<std::string> dataHistory_, knowledgeHistory_;
    dictionary::settings::FilterSettings filters_;

    QTabWidget* tabs_ = nullptr;
    QComboBox* dataFolder_ = nullptr;
    QComboBox* knowledgeFolder_ = nullptr;
    QCheckBox* splash_ = nullptr;
    QButtonGroup* testingTime_ = nullptr;
    QGroupBox* hf_ = nullptr;
    QGroupBox* wf_ = nullptr;
    QGroupBox* af_ = nullptr;
    QSpinBox* hfParam3_ = nullptr;
    QDoubleSpinBox* hfParam4_ = nullptr;
    QDoubleSpinBox* wfParam3_ = nullptr;
    QDoubleSpinBox* wfParam4_ = nullptr;
    QSpinBox* afParam3_ = nullptr;
};

// Runs the dialog; 1 when applied, else 0.
std::uint8_t config(Session& session, QWidget* parent);

}  // namespace korvan::shell
