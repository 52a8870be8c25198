/*
 * Looks files up by name in the generated index, handing out views of the program's own bytes, not
 * copies.
 */
#include "assets/embedded.h"

#include "brasa_embed/brasa_assets.h"

#include <algorithm>
#include <stdexcept>

namespace brasa::assets {

std::span<const std::uint8_t> find(std::string_view name) {
    // The generated index is sorted by name.
    const std::span<const embed::File> files = embed::brasa_assets();
    const auto it = std::lower_bound(files.begin(), files.end(), name,
                                     [](const embed::File& f, std::string_view n) { return f.name < n; });
    // The search stops at the first name not less than the one asked for: "bark" can land on
    // "bark.png", so equality is checked too.
    if (it == files.end() || it->name != name)
        throw std::runtime_error("assets::find(): no embedded file \"" + std::string(name) + "\"");
    return it->bytes;
}

std::vector<std::string> names() {
    std::vector<std::string> result;
    for (const embed::File& f : embed::brasa_assets()) result.emplace_back(f.name);
    return result;
}

}  // namespace brasa::assets
