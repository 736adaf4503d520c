/*
 * Reads the version-check answer into a record, writes the record back as JSON and cuts the
 * release notes into bullets. Reading starts from the struct's defaults and replaces a field just
 * when its key yields a value, so a partial answer still gives a complete record. A badly typed
 * text or number ends the whole read by exception, while a badly typed flag merely counts as
 * false.
 */
#include "core/app_update_info.h"

namespace {
// The text "true", the number 1, null and a missing key all give false, so a malformed flag can't
// force an update on anyone.
bool isTrue(const Json& map, std::string_view key) {
    const Json* v = json::member(map, key);
    return v && v->is_boolean() && v->get<bool>();
}
}  // namespace

AppUpdateInfo AppUpdateInfo::fromJson(const Json& map) {
    AppUpdateInfo info;
    info.updateAvailable = isTrue(map, "updateAvailable");
    info.forceUpdate = isTrue(map, "forceUpdate");
    if (auto v = json::strictStr(map, "platform")) info.platform = v->toLower();
    if (auto v = json::strictStr(map, "clientVersion")) info.clientVersion = *v;
    if (auto v = json::strictInteger(map, "clientBuildNumber")) info.clientBuildNumber = *v;
    if (auto v = json::strictStr(map, "latestVersion")) info.latestVersion = *v;
    if (auto v = json::strictInteger(map, "latestBuildNumber")) info.latestBuildNumber = *v;
    if (auto v = json::strictStr(map, "minVersion")) info.minVersion = *v;
    if (auto v = json::strictInteger(map, "minBuildNumber")) info.minBuildNumber = *v;
    if (auto v = json::strictStr(map, "title")) info.title = *v;
    if (auto v = json::strictStr(map, "releaseNotes")) info.releaseNotes = *v;
    if (auto v = json::strictStr(map, "storeUrl")) info.storeUrl = *v;
    // Assigned without a test because absence matters here: launchStoreUrl skips this step when
    // there is no value.
    info.fallbackUrl = json::strictStr(map, "fallbackUrl");
    return info;
}

Json AppUpdateInfo::toJson() const {
    Json out = Json::object();
    out["updateAvailable"] = updateAvailable;
    out["forceUpdate"] = forceUpdate;
    out["platform"] = platform.toStdString();
    out["clientVersion"] = clientVersion.toStdString();
    out["clientBuildNumber"] = clientBuildNumber;
    out["latestVersion"] = latestVersion.toStdString();
    out["latestBuildNumber"] = latestBuildNumber;
    out["minVersion"] = minVersion.toStdString();
    out["minBuildNumber"] = minBuildNumber;
    out["title"] = title.toStdString();
    out["releaseNotes"] = releaseNotes.toStdString();
    out["storeUrl"] = storeUrl.toStdString();
    // An absent address is written as null, so the key is there either way.
    out["fallbackUrl"] = fallbackUrl ? Json(fallbackUrl->toStdString()) : Json();
    return out;
}

QStringList AppUpdateInfo::formattedBulletPoints() const {
    QStringList bullets;
    if (releaseNotes.trimmed().isEmpty()) return bullets;
    for (const QString& raw : releaseNotes.split(QLatin1Char('\n'))) {
        QString line = raw.trimmed();
        if (line.isEmpty()) continue;
        if (line.startsWith(QChar(0x2022)) || line.startsWith(QLatin1Char('-')) || line.startsWith(QLatin1Char('*'))) {
            // One marker goes, then the space after it: "- Faster start" becomes "Faster start",
            // while "-- note" becomes "- note".
            line = line.mid(1).trimmed();
        }
        bullets << line;
    }
    return bullets;
}
