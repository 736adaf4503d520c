/*
 * Builds the engine's file paths from one data folder: "data" gives "data/assets" with the
 * platform's separator, and an empty folder gives bare names without a leading separator.
 */
#include "engine_project.h"

namespace {

#ifdef _WIN32
constexpr wchar_t kSeparator = L'\\';
#else
constexpr wchar_t kSeparator = L'/';
#endif

std::wstring Join(const std::wstring& folder, const std::wstring& name) {
    return folder.empty() ? name : folder + kSeparator + name;
}

}  // namespace

EngineProject::EngineProject(const std::wstring& data_folder)
    : data_folder_(data_folder),
      assets_path_(Join(data_folder, L"assets")),
      icu_data_path_(Join(data_folder, L"icudtl.dat")),
      app_library_path_(Join(data_folder, L"app.so")) {}
