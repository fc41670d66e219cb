#pragma once
// The sibling product's sample in a demo working folder: its settings file Dorsen.INI, its
// patients with their synthesis results and one examination each (Dorsen/DataBase), its
// knowledge base of report texts and pictures (Dorsen/DataBase1) and the report template
// Template/Mirell.doc. Built from data/sibling and data/templates/Mirell; the main product's
// knowledge base of the demo folder (DataBase1) must be there already (its cities place the births,
// its channel table turns a recording into the reply record).

#include <filesystem>
#include <string>
#include <vector>

#include "seed/seed.h"

namespace seed {

// Folder names of the sample inside the working folder.
inline constexpr const char* kSiblingSettings = "Dorsen.INI";
inline constexpr const char* kSiblingData = "Dorsen/DataBase";
inline constexpr const char* kSiblingKnowledge = "Dorsen/DataBase1";

// Creates what is absent (the settings file, the three database files, the template); nothing
// that exists is changed. The database files are built whole elsewhere and put in place: a run
// stopped on the way leaves none or whole ones, and the next run adds those missing (and makes
// again a sample left empty by a run of an older tool that filled them in place).
Status prepareSiblingDemo(const fs::path& folder, const fs::path& sourceDir,
                          std::vector<std::string>& log);

}  // namespace seed
