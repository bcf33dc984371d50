// Prints the working folder a Windows shortcut (.lnk) starts its program in:
// the installer's tests read it from the shortcuts the installer made.
// The format is Microsoft's Shell Link format: a header, an optional item ID
// list and link info, then counted strings, of which the working folder is
// the third kind. Exit status 1 when the file is not a shortcut or has no
// working folder.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kHasIdList = 0x1, kHasLinkInfo = 0x2, kHasName = 0x4, kHasRelativePath = 0x8,
                        kHasWorkingDir = 0x10, kIsUnicode = 0x80;

class Reader {
public:
    explicit Reader(std::vector<unsigned char> bytes) : data(std::move(bytes)) {}
    bool has(std::size_t n) const { return at <= data.size() && n <= data.size() - at; }
    std::uint32_t number(int size) {
        std::uint32_t value = 0;
        if (!has(static_cast<std::size_t>(size))) {
            ok = false;
            return 0;
        }
        for (int i = 0; i < size; ++i) value |= static_cast<std::uint32_t>(data[at + i]) << (8 * i);
        at += static_cast<std::size_t>(size);
        return value;
    }
    void skip(std::size_t n) {
        if (has(n))
            at += n;
        else
            ok = false;
    }
    // A counted string, as UTF-8.
    std::string text(bool unicode) {
        const std::uint32_t count = number(2);
        std::string out;
        for (std::uint32_t i = 0; ok && i < count; ++i) {
            const std::uint32_t c = number(unicode ? 2 : 1);
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (c < 0x800) {
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                out += static_cast<char>(0xE0 | (c >> 12));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return out;
    }
    std::size_t at = 0;
    bool ok = true;

private:
    std::vector<unsigned char> data;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: shortcut_folder FILE.lnk\n", stderr);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    Reader r(std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {}));
    if (r.number(4) != 0x4C) {
        std::fprintf(stderr, "%s: not a shortcut\n", argv[1]);
        return 1;
    }
    r.skip(16); // the class id
    const std::uint32_t flags = r.number(4);
    r.at = 0x4C;
    if (flags & kHasIdList) r.skip(r.number(2));
    if (flags & kHasLinkInfo) {
        const std::size_t start = r.at;
        const std::uint32_t size = r.number(4);
        r.at = start;
        r.skip(size);
    }
    const bool unicode = flags & kIsUnicode;
    if (flags & kHasName) r.text(unicode);
    if (flags & kHasRelativePath) r.text(unicode);
    const std::string folder = (flags & kHasWorkingDir) ? r.text(unicode) : "";
    if (!r.ok || folder.empty()) {
        std::fprintf(stderr, "%s: no working folder\n", argv[1]);
        return 1;
    }
    std::printf("%s\n", folder.c_str());
    return 0;
}
