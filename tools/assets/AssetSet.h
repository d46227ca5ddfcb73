#pragma once
#include <string>
#include <vector>

// One generated asset file: its path below the output root (forward slashes,
// e.g. "texture/heightmap.bmp") and its exact bytes.
struct AssetFile {
    std::string path;
    std::vector<unsigned char> bytes;
};

// Every asset the game reads from "../texture/" and "../sound/", built in
// memory: texture/heightmap.bmp, texture/watermap.bmp, texture/Sun.bmp,
// texture/water.bmp, texture/Tiger/gun.obj, texture/Tiger/turret.obj,
// texture/Tiger/body.obj, then sound/<name> for each of SoundFileNames in
// the order of Sound. Deterministic: every call gives the same bytes.
std::vector<AssetFile> generateAssets();

// Writes the files below `root`, creating folders as needed and replacing
// existing files. Throws std::runtime_error naming the file it could not
// write.
void writeAssets(const std::string& root, const std::vector<AssetFile>& files);
