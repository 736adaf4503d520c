#pragma once
// The engine project: where the application library and the engine's files
// lie, and the arguments the application's entrypoint is run with.

#include <string>
#include <vector>

class EngineProject {
public:
    // `data_folder` is relative to the program's folder, or absolute.
    explicit EngineProject(const std::wstring& data_folder);

    const std::wstring& data_folder() const { return data_folder_; }
    const std::wstring& assets_path() const { return assets_path_; }
    const std::wstring& icu_data_path() const { return icu_data_path_; }
    const std::wstring& app_library_path() const { return app_library_path_; }
    // Empty: the application's default entrypoint.
    const std::string& entrypoint() const { return entrypoint_; }

    void set_entrypoint_arguments(std::vector<std::string> arguments) { entrypoint_arguments_ = std::move(arguments); }
    const std::vector<std::string>& entrypoint_arguments() const { return entrypoint_arguments_; }

private:
    std::wstring data_folder_;
    std::wstring assets_path_;
    std::wstring icu_data_path_;
    std::wstring app_library_path_;
    std::string entrypoint_;
    std::vector<std::string> entrypoint_arguments_;
};
