// The program's resources read back through the system's loader: the icon
// group with its seven images, the manifest and the version block.

#include "checks.h"

#include "check.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Maps the program file as data and holds its icon, manifest and version resources against fixed
// expectations. CheckResources opens the module and hands it to the icon and manifest checks,
// which take their bytes through ResourceBytes, so the handle has to stay open until both have
// returned. The version check works from the file's path instead and runs even when the module did
// not open. A check stops early once something it would read from is missing or too short.
constexpr WORD kIconGroup = 101;

#pragma pack(push, 2)
struct IconGroupHeader {
    WORD reserved;
    WORD type;
    WORD count;
};
// The 2-byte packing keeps an entry at 14 bytes, as the resource stores it. With default alignment
// the DWORD would pad it to 16, and the entries after the first would be read from the wrong
// offsets.
struct IconGroupEntry {
    BYTE width;  // 0 stands for 256
    BYTE height;
    BYTE colour_count;
    BYTE reserved;
    WORD planes;
    WORD bit_count;
    DWORD bytes;
    // Names the RT_ICON resource that holds the image, so the pixels are fetched by a second
    // resource lookup and not by an offset into the group.
    WORD id;
};
#pragma pack(pop)

// Gives an owned copy of the resource, zero bytes included. A resource that is missing or fails to
// load comes back as an empty string, which callers catch through their size checks.
std::string ResourceBytes(HMODULE module, LPCWSTR name, LPCWSTR type) {
    HRSRC found = ::FindResourceW(module, name, type);
    if (found == nullptr) return {};
    HGLOBAL loaded = ::LoadResource(module, found);
    const void* data = loaded != nullptr ? ::LockResource(loaded) : nullptr;
    if (data == nullptr) return {};
    return std::string(static_cast<const char*>(data), ::SizeofResource(module, found));
}

// The width of an icon image, as the system makes an icon of it.
int IconWidth(const std::string& image, int size) {
    auto* bits = reinterpret_cast<PBYTE>(const_cast<char*>(image.data()));
    HICON icon = ::CreateIconFromResourceEx(bits, static_cast<DWORD>(image.size()), TRUE, 0x00030000, size, size,
                                            LR_DEFAULTCOLOR);
    // A width of 0 matches none of the expected sizes, so a failed icon shows up in the caller's
    // comparison.
    if (icon == nullptr) return 0;
    ICONINFO info{};
    int width = 0;
    // GetIconInfo creates new bitmaps that the caller owns. They are deleted here, apart from the
    // icon itself.
    if (::GetIconInfo(icon, &info)) {
        BITMAP bitmap{};
        // An icon without a colour bitmap leaves the width at 0.
        if (info.hbmColor != nullptr && ::GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap)) width = bitmap.bmWidth;
        if (info.hbmColor != nullptr) ::DeleteObject(info.hbmColor);
        if (info.hbmMask != nullptr) ::DeleteObject(info.hbmMask);
    }
    ::DestroyIcon(icon);
    return width;
}

void CheckIconGroup(HMODULE module) {
    check::Section("icon group 101");
    const std::string group = ResourceBytes(module, MAKEINTRESOURCEW(kIconGroup), RT_GROUP_ICON);
    if (!check::Expect(group.size() >= sizeof(IconGroupHeader), "icon group 101 is there")) return;
    const auto* header = reinterpret_cast<const IconGroupHeader*>(group.data());
    // The count has to be exactly 7, because the loop below walks a fixed table of seven sizes.
    if (!check::ExpectEq(int(header->count), 7, "images in the icon group")) return;
    // The size is checked before the entries are touched: 6 bytes of header and 7 times 14 bytes
    // of entries make 104.
    if (!check::Expect(group.size() >= sizeof(IconGroupHeader) + 7 * sizeof(IconGroupEntry), "icon group size")) {
        return;
    }
    const auto* entries = reinterpret_cast<const IconGroupEntry*>(group.data() + sizeof(IconGroupHeader));
    // Entry i is held against sizes[i], so the order of the images in the group is checked as
    // well. The last one has 0 in its width byte, which is read as 256.
    const int sizes[] = {16, 24, 32, 48, 64, 128, 256};
    for (int i = 0; i < 7; ++i) {
        const IconGroupEntry& entry = entries[i];
        const int size = sizes[i];
        const std::string what = "icon image " + std::to_string(size);
        check::ExpectEq(entry.width == 0 ? 256 : int(entry.width), size, what + " width");
        check::ExpectEq(entry.height == 0 ? 256 : int(entry.height), size, what + " height");
        check::ExpectEq(int(entry.bit_count), 32, what + " bits per pixel");
        const std::string image = ResourceBytes(module, MAKEINTRESOURCEW(entry.id), RT_ICON);
        check::ExpectEq(IconWidth(image, size), size, what + " made into an icon");
    }
}

void CheckManifest(HMODULE module) {
    check::Section("manifest");
    const std::string manifest = ResourceBytes(module, MAKEINTRESOURCEW(1), RT_MANIFEST);
    if (!check::Expect(!manifest.empty(), "the manifest is there")) return;
    // The parts are searched for as exact text, so other spacing or quoting in the manifest fails
    // too. The angle brackets round PerMonitorV2 require it to be the element's whole text, not
    // one item of a list.
    for (const char* part : {R"(level="asInvoker")", R"(uiAccess="false")", ">PerMonitorV2<",
                             R"(<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>)"}) {
        check::Expect(manifest.find(part) != std::string::npos, std::string("the manifest says ") + part);
    }
}

void CheckVersion(const std::wstring& program) {
    check::Section("version block");
    const DWORD size = ::GetFileVersionInfoSizeW(program.c_str(), nullptr);
    if (!check::Expect(size > 0, "the version block is there")) return;
    // VerQueryValueW returns pointers into this buffer, so it must outlive fixed, translation and
    // value.
    std::vector<BYTE> block(size);
    if (!check::Expect(::GetFileVersionInfoW(program.c_str(), 0, size, block.data()) != 0, "version block read")) {
        return;
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (check::Expect(::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed,
                      "numeric versions")) {
        // Each DWORD packs two 16-bit numbers, the higher part first: 0x00010000 is 1 and 0, and
        // 0x00080011 is 8 and 17.
        check::ExpectEq(fixed->dwFileVersionMS, DWORD{0x00010000}, "file version 1.0");
        check::ExpectEq(fixed->dwFileVersionLS, DWORD{0x00080011}, "file version .8.17");
        check::ExpectEq(fixed->dwProductVersionMS, DWORD{0x00010000}, "product version 1.0");
        check::ExpectEq(fixed->dwProductVersionLS, DWORD{0x00080011}, "product version .8.17");
    }
    struct Translation {
        WORD language;
        WORD code_page;
    }* translation = nullptr;
    // The block may list several translations. The length check makes sure of one whole pair, and
    // the first is used.
    if (!check::Expect(::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                                        reinterpret_cast<void**>(&translation), &length) &&
                           length >= sizeof(Translation),
                       "the version block's translation")) {
        return;
    }
    wchar_t prefix[64];
    // The string table is named by language and code page as four hex digits each: 0x0409 with
    // 0x04b0 would give \StringFileInfo\040904b0\. That is 25 characters, well within the buffer.
    std::swprintf(prefix, 64, L"\\StringFileInfo\\%04x%04x\\", translation->language, translation->code_page);
    const std::pair<const wchar_t*, const wchar_t*> texts[] = {
        {L"FileVersion", L"1.0.8+17"},    {L"ProductVersion", L"1.0.8+17"}, {L"FileDescription", L"Velorane"},
        {L"InternalName", L"Velorane"},   {L"ProductName", L"Velorane"},    {L"OriginalFilename", L"kelvara.exe"},
    };
    for (const auto& [name, expected] : texts) {
        wchar_t* value = nullptr;
        const std::wstring query = std::wstring(prefix) + name;
        const bool found = ::VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length);
        // A string that is not found compares as empty and fails, since none of the expected texts
        // is empty.
        check::ExpectEq(found && value != nullptr ? std::wstring(value) : std::wstring(), std::wstring(expected),
                        check::Utf8(name));
    }
}

}  // namespace

namespace checks {

void CheckResources(const std::wstring& program) {
    // Opened as data, the program is mapped without running its code or loading its imports.
    HMODULE module = ::LoadLibraryExW(program.c_str(), nullptr,
                                      LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (check::Expect(module != nullptr, "kelvara.exe opens as a resource file")) {
        CheckIconGroup(module);
        CheckManifest(module);
        ::FreeLibrary(module);
    }
    CheckVersion(program);
}

}  // namespace checks
