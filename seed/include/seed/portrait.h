#pragma once
// Drawn portraits of the demo patients: head and shoulders of our own drawing on a plain
// background, made from a few features, stored as the bytes of a JPEG file as the patient form
// stores a chosen picture. No photograph of anybody goes into the demo folder.

#include <cstdint>
#include <string>
#include <vector>

#include "dictionary/result.h"

namespace seed {

struct Portrait {
    int sex = 1;  // 1 male, 2 female
    int ageYears = 40;
    std::string hairColour = "brown";  // black dark brown chestnut auburn blond grey white
    std::string hairStyle = "short";   // short side crew curly bald long bob bun ponytail pixie
    int skin = 2;                      // 1 (fair) .. 4 (tanned)
    std::string eyes = "brown";        // brown blue green grey hazel
    std::string clothes = "shirt";     // shirt sweater jacket sport blouse tshirt
    std::string clothesColour = "blue";
    std::string background = "blue";  // blue grey green beige lilac
    bool glasses = false;
    bool beard = false;
    bool moustache = false;
};

// The portrait a demo record describes, for example
//   "hair=grey bun, skin=1, eyes=blue, clothes=jacket navy, background=grey, glasses"
// (a colour word and a style word after "hair=", a kind and a colour after "clothes=", in
// either order). An unknown feature or word is an error that names it.
dictionary::Result<Portrait> parsePortrait(const std::string& text, int sex, int ageYears);

constexpr int kPortraitWidth = 240;
constexpr int kPortraitHeight = 300;

// The portrait as a JPEG file (240 x 300 pixels); empty when it could not be encoded.
std::vector<std::uint8_t> portraitJpeg(const Portrait& portrait);

}  // namespace seed
