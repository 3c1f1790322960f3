// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace plataforma {

struct EntradaDePasta {
    std::filesystem::path caminho;
    // Content modification time in seconds since the Unix epoch; none when it cannot be read.
    std::optional<double> modificacao;
    // A regular file itself, not a link, folder, FIFO or device.
    bool regular = false;

    bool operator==(const EntradaDePasta&) const = default;
};

// Reads folders and the beginning of files.
class LeitorDePastas {
public:
    virtual ~LeitorDePastas() = default;
    // The folder's entries, hidden ones skipped, in the system's order, each as it is itself
    // (links are not followed); none when it cannot be listed.
    virtual std::optional<std::vector<EntradaDePasta>> listar(const std::filesystem::path& pasta) const = 0;
    // At most `maximo` bytes from the start of the file; none when it cannot be opened, or is no
    // regular file (a link to one included: links are not followed). A read error gives no bytes.
    virtual std::optional<std::vector<std::uint8_t>> lerComeco(const std::filesystem::path& arquivo,
                                                               std::size_t maximo) const = 0;
};

}  // namespace plataforma
