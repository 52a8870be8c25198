#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The files of assets/, compiled into the program so it runs without any data folder.
namespace brasa::assets {

// Bytes of an embedded file by its file name, without folder: "ground.png", "bark.png", "forest.png",
// "flame.png", the window icon as "brasa-16.png", "brasa-24.png",
// "brasa-32.png", "brasa-48.png" and "brasa-256.png", and the *.brasa descriptions.
// Throws std::runtime_error "assets::find(): no embedded file \"x\"" when unknown. The bytes live as long
// as the program.
std::span<const std::uint8_t> find(std::string_view name);

// File names of every embedded file, sorted.
std::vector<std::string> names();

}  // namespace brasa::assets
