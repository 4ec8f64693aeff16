#pragma once

// A throwaway /proc and /sys tree for the fuzz targets that run the whole memory report: each
// input is written into it as kernel files and read back through LinuxMemoryServices. The tree
// lives in memory-backed storage when there is some, since every input writes it anew.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace tavlin::fuzz {

class ProcTree {
public:
    ProcTree() {
        for (const char* base : {"/dev/shm", "/tmp"}) {
            std::string pattern = std::string(base) + "/tavlin-fuzz-XXXXXX";
            if (::mkdtemp(pattern.data())) {
                m_root = pattern;
                break;
            }
        }
        if (m_root.empty()) {
            std::perror("tavlin fuzz: no folder for the proc tree");
            std::abort();
        }
    }
    ~ProcTree() {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    ProcTree(const ProcTree&) = delete;
    ProcTree& operator=(const ProcTree&) = delete;

    std::string proc() const { return m_root + "/proc"; }
    std::string sys() const { return m_root + "/sys"; }

    /// Writes `text` to `relative` under the tree (folders made on the way).
    void write(const std::string& relative, std::string_view text) const {
        const std::filesystem::path path = m_root + "/" + relative;
        std::error_code ignored;
        std::filesystem::create_directories(path.parent_path(), ignored);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file)
            std::abort();
        if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file) != text.size())
            std::abort();
        std::fclose(file);
    }
    /// Removes `relative` under the tree, file or folder; nothing when it is not there.
    void remove(const std::string& relative) const {
        std::error_code ignored;
        std::filesystem::remove_all(m_root + "/" + relative, ignored);
    }

private:
    std::string m_root;
};

} // namespace tavlin::fuzz
