#include "base/json_list.h"

#include <string_view>

namespace json {

bool parseEachElement(const QString& text, const std::function<void(Json&&)>& each, ParseFailure* failure) {
    const QByteArray bytes = text.toUtf8();
    const std::string_view view(bytes.constData(), static_cast<size_t>(bytes.size()));
    // The same refusals as parse(): a NUL anywhere, and nesting past the limit.
    if (view.find('\0') != std::string_view::npos) {
        if (failure) *failure = ParseFailure::NotJson;
        return false;
    }
    if (nestsDeeperThan(view, kMaxDepth)) {
        if (failure) *failure = ParseFailure::TooDeep;
        return false;
    }
    bool list = false;
    // The parser calls back at each step; an element of the outer list, once
    // whole, is handed over and left out of the value being built.
    const Json::parser_callback_t take = [&list, &each](int depth, Json::parse_event_t event, Json& parsed) {
        if (depth == 0) {
            if (event == Json::parse_event_t::array_start) list = true;
            return true;
        }
        if (depth == 1 && list &&
            (event == Json::parse_event_t::value || event == Json::parse_event_t::object_end ||
             event == Json::parse_event_t::array_end)) {
            each(std::move(parsed));
            return false;
        }
        return true;
    };
    const Json rest = Json::parse(view.begin(), view.end(), take, /*allow_exceptions=*/false);
    if (rest.is_discarded() || !list) {
        if (failure) *failure = ParseFailure::NotJson;
        return false;
    }
    return true;
}

}  // namespace json
