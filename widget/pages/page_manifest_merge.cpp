/*
 * Merges the data needs of an editor's visuals into a page's widget manifest so that a later merge
 * can undo it. mergeWidgetManifest finds the manifest JSON, takes out what the earlier record
 * lists, adds the current needs, and returns the new page text with a new ManifestAdditions
 * record. That record links one merge to the next: encodeManifestAdditions turns it into JSON, and
 * readEditorManifest reads it back from the page's editor block. Where an addition overwrites an
 * author's value, the record holds the old one for takeOutAdditions to restore. Qt JSON objects
 * are values, so a nested change reaches the manifest only when each changed copy is inserted back
 * into its parent.
 */
#include "widget/pages/page_manifest_merge.h"

#include "platform/foundation/json_values.h"
#include "platform/foundation/json_writer.h"
#include "widget/pages/editor_page_constants.h"
#include "widget/pages/manifest_locator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>

namespace pages {

namespace {

QString manifestKey(const char* text) { return QString::fromLatin1(text); }

// A missing member or one that is not an object gives an empty object, so callers can build a
// nested path without checking each level. The result is a copy that must be inserted back after a
// change.
QJsonObject memberObject(const QJsonObject& object, const QString& name) { return object.value(name).toObject(); }

QStringList sortedNames(QStringList names) {
    names.sort();
    return names;
}

// The integers of an array, or none when it is not an array of integers.
std::optional<QList<int>> manifestIntegers(const QJsonValue& value) {
    // A missing key reads as an undefined value and so gives none, while an empty array gives an
    // empty list.
    if (!value.isArray())
        return std::nullopt;
    QList<int> numbers;
    for (const QJsonValue& element : value.toArray()) {
        const std::optional<qint64> number = jsonInteger(element);
        // The range is checked before the cast, so a number too large for int rejects the whole
        // array instead of being cut down.
        if (!number || *number < INT_MIN || *number > INT_MAX)
            return std::nullopt;
        numbers.append(int(*number));
    }
    return numbers;
}

// None for a missing key as well as for a value that is not an integer in int range;
// addNeedsToManifest relies on this to compare an absent ringDays as 0.
std::optional<int> manifestInteger(const QJsonValue& value) {
    const std::optional<qint64> number = jsonInteger(value);
    if (!number || *number < INT_MIN || *number > INT_MAX)
        return std::nullopt;
    return int(*number);
}

// The array's texts, or none when it is not an array of texts.
std::optional<QStringList> manifestStrings(const QJsonValue& value) {
    // One element that is not text rejects the whole array, so callers never act on a partial
    // list.
    if (!value.isArray())
        return std::nullopt;
    QStringList texts;
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isString())
            return std::nullopt;
        texts.append(element.toString());
    }
    return texts;
}

QJsonArray minutesJSON(const QList<int>& numbers) {
    QJsonArray array;
    for (int number : numbers)
        array.append(number);
    return array;
}

// Files the overwritten value under section, name and entry. For example, overwriting
// health.series.steps records {"health":{"series":{"steps":old value}}}, the same nesting as the
// manifest, which restoreReplaced walks to put it back.
void recordReplaced(std::optional<QJsonObject>& replaced, const QString& section, const QString& name,
                    const QString& entry, const QJsonValue& value) {
    QJsonObject all = replaced.value_or(QJsonObject{});
    QJsonObject sectionObject = memberObject(all, section);
    QJsonObject names = memberObject(sectionObject, name);
    // The copies are written back from the innermost outwards; leaving out one insert would lose
    // the new entry.
    names.insert(entry, value);
    sectionObject.insert(name, names);
    all.insert(section, sectionObject);
    replaced = all;
}

// Puts the recorded author's entries back, creating the objects they sit in.
void restoreReplaced(const QJsonObject& replaced, QJsonObject& manifest) {
    for (auto section = replaced.begin(); section != replaced.end(); ++section) {
        const QJsonObject keys = section.value().toObject();
        QJsonObject sectionObject = memberObject(manifest, section.key());
        for (auto entries = keys.begin(); entries != keys.end(); ++entries) {
            const QJsonObject named = entries.value().toObject();
            // An empty record must not create an empty object in the manifest.
            if (named.isEmpty())
                continue;
            QJsonObject keyObject = memberObject(sectionObject, entries.key());
            for (auto entry = named.begin(); entry != named.end(); ++entry)
                keyObject.insert(entry.key(), entry.value());
            sectionObject.insert(entries.key(), keyObject);
        }
        if (!sectionObject.isEmpty())
            manifest.insert(section.key(), sectionObject);
    }
}

// When the writer returns nothing, the text is an empty object, so the script element still holds
// valid JSON.
QByteArray manifestScriptText(const QJsonObject& object) { return JsonWriter::scriptJSON(object).value_or("{}"); }

// Sets manifest.health.series[name] for every needed series, creating the objects.
QStringList mergeSeries(const VisualDataNeeds& needs, QJsonObject& manifest, std::optional<QJsonObject>* replaced) {
    QJsonObject health = memberObject(manifest, manifestKey("health"));
    QJsonObject series = memberObject(health, manifestKey("series"));
    // A need wins over an author's series of the same name. The old value is recorded before the
    // insert overwrites it; a null `replaced` means that the manifest is new and has nothing to
    // keep.
    for (auto entry = needs.series.cbegin(); entry != needs.series.cend(); ++entry) {
        if (replaced && series.contains(entry.key()))
            recordReplaced(*replaced, manifestKey("health"), manifestKey("series"), entry.key(), series.value(entry.key()));
        series.insert(entry.key(), entry.value());
    }
    health.insert(manifestKey("series"), series);
    manifest.insert(manifestKey("health"), health);
    return needs.series.keys();
}

}  // namespace

// Deep comparison by value: numbers compare as doubles, so 30 equals 30.0, array order counts and
// the order of object members does not. mergeWidgetManifest uses it to decide whether the page
// text has to change at all.
bool jsonValuesEqual(const QJsonValue& a, const QJsonValue& b) {
    if (a.isDouble() && b.isDouble())
        return a.toDouble() == b.toDouble();
    if (a.type() != b.type())
        return false;
    if (a.isArray()) {
        const QJsonArray first = a.toArray();
        const QJsonArray second = b.toArray();
        if (first.size() != second.size())
            return false;
        for (qsizetype index = 0; index < first.size(); ++index) {
            if (!jsonValuesEqual(first.at(index), second.at(index)))
                return false;
        }
        return true;
    }
    if (a.isObject()) {
        const QJsonObject first = a.toObject();
        const QJsonObject second = b.toObject();
        // Keys are unique within an object, so equal sizes and every member of the first found in
        // the second prove equality without a second pass the other way.
        if (first.size() != second.size())
            return false;
        for (auto member = first.begin(); member != first.end(); ++member) {
            const auto other = second.constFind(member.key());
            if (other == second.constEnd() || !jsonValuesEqual(member.value(), other.value()))
                return false;
        }
        return true;
    }
    return a == b;
}

// Writes the record in the form decodeManifestAdditions reads, so a key added here needs its
// reader there. The keys created, sources and series are always written because the decoder
// requires them; an optional field is written only when set, so that absence keeps meaning
// "nothing done here".
QJsonObject encodeManifestAdditions(const ManifestAdditions& additions) {
    QJsonObject object{{manifestKey("created"), additions.created},
                       {manifestKey("sources"), QJsonArray::fromStringList(additions.sources)},
                       {manifestKey("series"), QJsonArray::fromStringList(additions.series)}};
    const auto putNames = [&object](const char* name, const std::optional<QStringList>& names) {
        if (names)
            object.insert(manifestKey(name), QJsonArray::fromStringList(*names));
    };
    putNames("calendarLists", additions.calendarLists);
    putNames("reminderLists", additions.reminderLists);
    putNames("workoutLists", additions.workoutLists);
    putNames("calendarDays", additions.calendarDays);
    putNames("webRequests", additions.webRequests);
    putNames("photoLists", additions.photoLists);
    if (additions.ringDays)
        object.insert(manifestKey("ringDays"), *additions.ringDays);
    if (additions.ringDaysWas)
        object.insert(manifestKey("ringDaysWas"), *additions.ringDaysWas);
    if (additions.healthProfileAdded)
        object.insert(manifestKey("healthProfileAdded"), *additions.healthProfileAdded);
    if (additions.healthProfileWas)
        object.insert(manifestKey("healthProfileWas"), *additions.healthProfileWas);
    if (additions.hourlyAt)
        object.insert(manifestKey("hourlyAt"), minutesJSON(*additions.hourlyAt));
    if (additions.place)
        object.insert(manifestKey("place"), *additions.place);
    if (additions.replaced)
        object.insert(manifestKey("replaced"), *additions.replaced);
    // This may be any JSON value, including null, since it is whatever the author had under
    // weather.places.
    if (additions.placesWas)
        object.insert(manifestKey("placesWas"), *additions.placesWas);
    return object;
}

// Accepts a record completely or not at all: bad JSON, a missing required key or an optional key
// of the wrong type gives none. A half-read record would make takeOutAdditions leave some
// additions behind.
std::optional<ManifestAdditions> decodeManifestAdditions(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !parsed.isObject())
        return std::nullopt;
    const QJsonObject object = parsed.object();
    ManifestAdditions additions;
    // The readers below only ever lower this flag, so one wrong field spoils the record even when
    // later fields read well.
    bool valid = true;
    // A present key must hold its type; null counts as absent for optional fields.
    const auto present = [&object](const char* name) {
        const QJsonValue value = object.value(manifestKey(name));
        return !value.isUndefined() && !value.isNull();
    };
    const auto readNames = [&](const char* name, std::optional<QStringList>& into) {
        if (!present(name))
            return;
        into = manifestStrings(object.value(manifestKey(name)));
        valid = valid && into.has_value();
    };
    const auto readInteger = [&](const char* name, std::optional<int>& into) {
        if (!present(name))
            return;
        into = manifestInteger(object.value(manifestKey(name)));
        valid = valid && into.has_value();
    };
    const auto readBool = [&](const char* name, std::optional<bool>& into) {
        if (!present(name))
            return;
        // toBool gives false for a value that is not a boolean, but the flag is already lowered
        // then and the record is dropped at the end.
        valid = valid && object.value(manifestKey(name)).isBool();
        into = object.value(manifestKey(name)).toBool();
    };

    // A missing key is undefined and therefore not a boolean, so this also rejects a record
    // without it.
    if (!object.value(manifestKey("created")).isBool())
        return std::nullopt;
    additions.created = object.value(manifestKey("created")).toBool();
    const std::optional<QStringList> sources = manifestStrings(object.value(manifestKey("sources")));
    const std::optional<QStringList> series = manifestStrings(object.value(manifestKey("series")));
    if (!sources || !series)
        return std::nullopt;
    additions.sources = *sources;
    additions.series = *series;
    readNames("calendarLists", additions.calendarLists);
    readNames("reminderLists", additions.reminderLists);
    readNames("workoutLists", additions.workoutLists);
    readNames("calendarDays", additions.calendarDays);
    readNames("webRequests", additions.webRequests);
    readNames("photoLists", additions.photoLists);
    readInteger("ringDays", additions.ringDays);
    readInteger("ringDaysWas", additions.ringDaysWas);
    readBool("healthProfileAdded", additions.healthProfileAdded);
    readBool("healthProfileWas", additions.healthProfileWas);
    readBool("place", additions.place);
    if (present("hourlyAt")) {
        additions.hourlyAt = manifestIntegers(object.value(manifestKey("hourlyAt")));
        valid = valid && additions.hourlyAt.has_value();
    }
    if (present("replaced")) {
        valid = valid && object.value(manifestKey("replaced")).isObject();
        additions.replaced = object.value(manifestKey("replaced")).toObject();
    }
    // Tests for the key and not with `present`, because null is a real earlier value here: an
    // author's "places": null must come back as null, while a missing key means there was nothing
    // to restore.
    if (object.contains(manifestKey("placesWas")))
        additions.placesWas = object.value(manifestKey("placesWas"));
    if (!valid)
        return std::nullopt;
    return additions;
}

// The sources named by a manifest that mergeWidgetManifest creates, whatever the needs ask for; a
// manifest that already exists gets only the needed sources it lacks.
const QStringList& insertedManifestSources() {
    static const QStringList sources{manifestKey("calendar"), manifestKey("reminders"), manifestKey("weather"),
                                     manifestKey("location"), manifestKey("health"),    manifestKey("photos"),
                                     manifestKey("device"),   manifestKey("specialDays"), manifestKey("web")};
    return sources;
}

// Builds a whole manifest from nothing. The record made on the way is thrown away, because an
// element created this way is later removed as a whole and not entry by entry.
QString manifestObject(const QStringList& sources, const VisualDataNeeds& needs) {
    QJsonObject manifest{{manifestKey("sources"), QJsonArray::fromStringList(sources)}};
    if (!needs.series.isEmpty())
        mergeSeries(needs, manifest, nullptr);
    ManifestAdditions scratch;
    addNeedsToManifest(needs, manifest, scratch);
    return QString::fromUtf8(manifestScriptText(manifest));
}

// Gives none when the page has no editor block, the block has no manifest tag, the script is not
// closed within the block, or the record does not decode.
std::optional<ManifestAdditions> readEditorManifest(QStringView page) {
    const auto block = findEditorBlock(page);
    if (!block)
        return std::nullopt;
    // The search is confined to the block, so the same tag elsewhere in the page is not picked up.
    // Positions from here on count from the start of the block.
    const QStringView inside = page.sliced(block->first, block->second - block->first);
    const QStringView tag(editorManifestTag);
    const qsizetype tagAt = inside.indexOf(tag);
    if (tagAt < 0)
        return std::nullopt;
    const qsizetype start = tagAt + tag.size();
    const qsizetype end = inside.indexOf(u"</script>", start);
    if (end < 0)
        return std::nullopt;
    return decodeManifestAdditions(inside.sliced(start, end - start).toUtf8());
}

// Adds the entries under section.name and returns their sorted names for the record. Without
// entries it returns none and leaves the manifest alone, so no empty section appears. An existing
// entry of the same name is recorded in `replaced` before it is overwritten.
std::optional<QStringList> mergeNamedEntries(const QMap<QString, QJsonObject>& entries, const QString& section,
                                             const QString& name, QJsonObject& manifest,
                                             std::optional<QJsonObject>& replaced) {
    if (entries.isEmpty())
        return std::nullopt;
    QJsonObject sectionObject = memberObject(manifest, section);
    QJsonObject keyObject = memberObject(sectionObject, name);
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
        if (keyObject.contains(entry.key()))
            recordReplaced(replaced, section, name, entry.key(), keyObject.value(entry.key()));
        keyObject.insert(entry.key(), entry.value());
    }
    sectionObject.insert(name, keyObject);
    manifest.insert(section, sectionObject);
    return sortedNames(entries.keys());
}

// The reverse of mergeNamedEntries: entries go by name, whatever value they hold now. Objects left
// empty are removed too, so a section that was created only for the additions disappears with
// them. Author's entries that were overwritten come back later, through restoreReplaced.
void removeNamedEntries(const std::optional<QStringList>& names, const QString& section, const QString& name,
                        QJsonObject& manifest) {
    if (!names || names->isEmpty() || !manifest.value(section).isObject())
        return;
    QJsonObject sectionObject = manifest.value(section).toObject();
    if (!sectionObject.value(name).isObject())
        return;
    QJsonObject keyObject = sectionObject.value(name).toObject();
    for (const QString& entry : *names)
        keyObject.remove(entry);
    if (keyObject.isEmpty())
        sectionObject.remove(name);
    else
        sectionObject.insert(name, keyObject);
    if (sectionObject.isEmpty())
        manifest.remove(section);
    else
        manifest.insert(section, sectionObject);
}

// Adds everything except sources and series, which the callers handle themselves. Each step reads
// its section from the manifest again, so the several steps that write to health or calendar build
// on each other's result. The manifest must already be free of earlier additions, or the old
// values noted here would be the editor's and not the author's.
void addNeedsToManifest(const VisualDataNeeds& needs, QJsonObject& manifest, ManifestAdditions& additions) {
    std::optional<QJsonObject>& replaced = additions.replaced;
    additions.calendarLists = mergeNamedEntries(needs.calendarLists, manifestKey("calendar"), manifestKey("lists"), manifest, replaced);
    additions.reminderLists = mergeNamedEntries(needs.reminderLists, manifestKey("reminders"), manifestKey("lists"), manifest, replaced);
    additions.workoutLists = mergeNamedEntries(needs.workoutLists, manifestKey("health"), manifestKey("workoutLists"), manifest, replaced);
    additions.calendarDays = mergeNamedEntries(needs.calendarDays, manifestKey("calendar"), manifestKey("days"), manifest, replaced);
    additions.webRequests = mergeNamedEntries(needs.webRequests, manifestKey("web"), manifestKey("requests"), manifest, replaced);
    additions.photoLists = mergeNamedEntries(needs.photoLists, manifestKey("photos"), manifestKey("lists"), manifest, replaced);

    if (!needs.hourlyAt.isEmpty()) {
        QJsonObject timeline = memberObject(manifest, manifestKey("timeline"));
        const std::optional<QList<int>> existing = manifestIntegers(timeline.value(manifestKey("hourlyAt")));
        QList<int> added;
        for (int minute : needs.hourlyAt) {
            // Only minutes that the manifest lacks are recorded, so that taking them out later
            // leaves the author's own. With [0, 30] present and 15 and 30 needed, 15 is recorded
            // and [0, 15, 30] is written.
            if (!existing || !existing->contains(minute))
                added.append(minute);
        }
        if (!added.isEmpty()) {
            std::sort(added.begin(), added.end());
            QList<int> all = existing.value_or(QList<int>{}) + added;
            std::sort(all.begin(), all.end());
            // std::unique drops only neighbouring duplicates, so the sort has to come first.
            all.erase(std::unique(all.begin(), all.end()), all.end());
            timeline.insert(manifestKey("hourlyAt"), minutesJSON(all));
            manifest.insert(manifestKey("timeline"), timeline);
            additions.hourlyAt = added;
        }
    }

    if (!needs.places.isEmpty()) {
        QJsonObject weather = memberObject(manifest, manifestKey("weather"));
        // Places are replaced as a whole, not merged by name, so the previous value is kept whole.
        // When the key was missing, placesWas stays none and taking out removes the key.
        if (weather.contains(manifestKey("places")))
            additions.placesWas = weather.value(manifestKey("places"));
        weather.insert(manifestKey("places"), needs.placesJSON());
        manifest.insert(manifestKey("weather"), weather);
        additions.place = true;
    }

    if (needs.healthProfile) {
        QJsonObject health = memberObject(manifest, manifestKey("health"));
        const QJsonValue profile = health.value(manifestKey("profile"));
        // A profile that is already true is the author's own and is not recorded, so a later
        // removal leaves it in place.
        if (!(profile.isBool() && profile.toBool())) {
            additions.healthProfileWas = profile.isBool() ? std::optional<bool>(profile.toBool()) : std::nullopt;
            health.insert(manifestKey("profile"), true);
            manifest.insert(manifestKey("health"), health);
            additions.healthProfileAdded = true;
        }
    }

    if (needs.ringDays) {
        QJsonObject health = memberObject(manifest, manifestKey("health"));
        const std::optional<int> current = manifestInteger(health.value(manifestKey("ringDays")));
        // The number of days is only ever raised. With 7 present and 30 needed, 30 is written and
        // 7 remembered; with 30 present and 7 needed, nothing changes and nothing is recorded. A
        // missing value counts as 0 here but is remembered as none, so that it is removed again
        // and not set to 0.
        if (current.value_or(0) < *needs.ringDays) {
            health.insert(manifestKey("ringDays"), *needs.ringDays);
            manifest.insert(manifestKey("health"), health);
            additions.ringDays = needs.ringDays;
            additions.ringDaysWas = current;
        }
    }
}

// Undoes one recorded merge in place. Sections that the author has since deleted or turned into
// something other than an object are skipped by the removals, but overwritten entries in the
// record are put back even if their section has to be created.
void takeOutAdditions(const ManifestAdditions& additions, QJsonObject& manifest) {
    if (std::optional<QStringList> sources = manifestStrings(manifest.value(manifestKey("sources")))) {
        // Safe for the author's own sources, because a merge records only names that were not in
        // the list before.
        sources->removeIf([&additions](const QString& source) { return additions.sources.contains(source); });
        manifest.insert(manifestKey("sources"), QJsonArray::fromStringList(*sources));
    }
    removeNamedEntries(additions.calendarLists, manifestKey("calendar"), manifestKey("lists"), manifest);
    removeNamedEntries(additions.reminderLists, manifestKey("reminders"), manifestKey("lists"), manifest);
    removeNamedEntries(additions.workoutLists, manifestKey("health"), manifestKey("workoutLists"), manifest);
    removeNamedEntries(additions.calendarDays, manifestKey("calendar"), manifestKey("days"), manifest);
    removeNamedEntries(additions.webRequests, manifestKey("web"), manifestKey("requests"), manifest);
    removeNamedEntries(additions.photoLists, manifestKey("photos"), manifestKey("lists"), manifest);

    // Puts `value` back under section.name, or removes it (and an emptied section) when none.
    const auto restore = [&manifest](const QString& section, const QString& name,
                                     const std::optional<QJsonValue>& value) {
        QJsonObject sectionObject = manifest.value(section).toObject();
        if (value)
            sectionObject.insert(name, *value);
        else
            sectionObject.remove(name);
        if (sectionObject.isEmpty())
            manifest.remove(section);
        else
            manifest.insert(section, sectionObject);
    };

    // Minutes are taken out one by one and not reset to an old list, so minutes the author added
    // since the merge stay. From [0, 15, 30] with 15 recorded, [0, 30] remains; when none remain,
    // the key goes.
    if (additions.hourlyAt && manifest.value(manifestKey("timeline")).isObject()) {
        QJsonObject timeline = manifest.value(manifestKey("timeline")).toObject();
        if (const std::optional<QList<int>> minutes = manifestIntegers(timeline.value(manifestKey("hourlyAt")))) {
            QList<int> kept;
            for (int minute : *minutes) {
                if (!additions.hourlyAt->contains(minute))
                    kept.append(minute);
            }
            restore(manifestKey("timeline"), manifestKey("hourlyAt"),
                    kept.isEmpty() ? std::nullopt : std::optional<QJsonValue>(minutesJSON(kept)));
        }
    }
    // Comparing the optional with true is false for none as well, so a record without the field
    // restores nothing.
    if (additions.place == true && manifest.value(manifestKey("weather")).isObject())
        restore(manifestKey("weather"), manifestKey("places"), additions.placesWas);
    if (additions.healthProfileAdded == true && manifest.value(manifestKey("health")).isObject()) {
        restore(manifestKey("health"), manifestKey("profile"),
                additions.healthProfileWas ? std::optional<QJsonValue>(*additions.healthProfileWas) : std::nullopt);
    }
    if (additions.ringDays && manifest.value(manifestKey("health")).isObject()) {
        restore(manifestKey("health"), manifestKey("ringDays"),
                additions.ringDaysWas ? std::optional<QJsonValue>(*additions.ringDaysWas) : std::nullopt);
    }
    // Series are removed by name, like the named lists, and the series object goes when nothing is
    // left in it.
    if (manifest.value(manifestKey("health")).isObject() && memberObject(manifest, manifestKey("health")).value(manifestKey("series")).isObject()) {
        QJsonObject series = memberObject(memberObject(manifest, manifestKey("health")), manifestKey("series"));
        for (const QString& name : additions.series)
            series.remove(name);
        restore(manifestKey("health"), manifestKey("series"), series.isEmpty() ? std::nullopt : std::optional<QJsonValue>(series));
    }
    // This has to come last: the removals above delete by name, and would take the restored
    // author's entries with them. If steps was overwritten, the added steps is removed first and
    // the author's then put back.
    if (additions.replaced)
        restoreReplaced(*additions.replaced, manifest);
}

// Returns the page text and the record of what was added, or no record when nothing is left to
// undo. `earlier` must be the record that belongs to this page, as it decides what is taken out
// first.
std::pair<QString, std::optional<ManifestAdditions>> mergeWidgetManifest(const VisualDataNeeds& needs,
                                                                          const QString& page,
                                                                          const std::optional<ManifestAdditions>& earlier) {
    QString text = page;
    if (const std::optional<ManifestLocation> found = findWidgetManifest(text)) {
        QJsonParseError error;
        const QJsonDocument parsed = QJsonDocument::fromJson(found->json(text).toUtf8(), &error);
        // A manifest that does not parse as an object is left as the author wrote it, and nothing
        // is added.
        if (error.error != QJsonParseError::NoError || !parsed.isObject())
            return {page, std::nullopt};
        const QJsonObject original = parsed.object();
        if (earlier && earlier->created) {
            // An element made by an earlier merge is removed whole, and the code after this block
            // makes a new one if it is still needed. The positions in `found` no longer match the
            // text after this.
            text.remove(found->elementStart, found->elementEnd - found->elementStart);
        } else {
            QJsonObject manifest = original;
            // Taking out comes before adding, so that new needs are measured against the author's
            // values. With an author's ringDays of 7 raised to 30 earlier and 14 needed now, this
            // goes back to 7 and then to 14, with 7 remembered again.
            if (earlier)
                takeOutAdditions(*earlier, manifest);
            ManifestAdditions additions;
            // When sources is missing or not an array of texts, it is left as it is and no source
            // is recorded.
            if (std::optional<QStringList> sources = manifestStrings(manifest.value(manifestKey("sources")))) {
                QStringList added;
                for (const QString& source : needs.sources) {
                    if (!sources->contains(source))
                        added.append(source);
                }
                added.sort();
                // The author's order is kept and the missing sources follow in sorted order, so
                // equal needs give equal text. ["weather"] with health, calendar and weather
                // needed becomes ["weather","calendar","health"], and calendar and health are
                // recorded.
                manifest.insert(manifestKey("sources"), QJsonArray::fromStringList(*sources + added));
                additions.sources = added;
            }
            if (!needs.series.isEmpty())
                additions.series = sortedNames(mergeSeries(needs, manifest, &additions.replaced));
            addNeedsToManifest(needs, manifest, additions);
            // Compared with the manifest as first parsed, before the taking out. When removing and
            // adding again ends in the same values, the text keeps the author's spacing and member
            // order.
            if (!jsonValuesEqual(manifest, original))
                text.replace(found->jsonStart, found->jsonEnd - found->jsonStart, QString::fromUtf8(manifestScriptText(manifest)));
            // The text may still have changed here, since earlier additions can have been taken
            // out with nothing new to replace them.
            if (additions.isEmpty())
                return {text, std::nullopt};
            return {text, additions};
        }
    }

    // Reached when the page had no manifest or its created one was just removed. Without queries
    // no element is inserted, so a page whose last query is gone is left without the created
    // manifest.
    if (!needs.hasQueries())
        return {text, std::nullopt};
    const QString element = QStringLiteral("<script type=\"application/json\" id=\"widget-manifest\">") +
                            manifestObject(insertedManifestSources(), needs) + QStringLiteral("</script>");
    // The element goes just before the first closing head tag in any letter case, or at the very
    // start of a page that has none.
    const qsizetype head = text.indexOf(u"</head>", 0, Qt::CaseInsensitive);
    text.insert(head < 0 ? 0 : head, element);
    ManifestAdditions additions;
    // This flag makes the next merge remove the whole element, so the lists, places and other
    // fields need no record of their own here.
    additions.created = true;
    additions.series = sortedNames(needs.series.keys());
    return {text, additions};
}

}  // namespace pages
