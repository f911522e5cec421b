/*
 * Keeps the symbol catalog as one table of string literals and derives everything else from it.
 * categories() converts the table to Qt strings, all() flattens those into one list without
 * repeats, and search() filters that list, asking lowerTitleOf() for the title each name is filed
 * under. Both lists are function-local statics, built on first use, initialised once even when
 * threads race, and not changed afterwards, so callers can hold the returned references. An edit
 * to the table therefore reaches the categories, the full list and the search together.
 */
#include "platform/symbols/visual_symbols.h"

#include <QSet>

#include <algorithm>
#include <initializer_list>


namespace VisualSymbols {

namespace {

// An initializer_list does not own its elements. It works here because the entries sit in a
// namespace-scope array, whose backing arrays live as long as it does; an entry with a braced list
// returned from a function would point at dead elements. The chip's symbol need not be among the
// names: "square.on.circle" heads Shapes but is not listed there, so all() and search() do not
// return it.
struct CategoryText {
    const char* title;
    const char* symbol;
    std::initializer_list<const char*> names;
};

// clang-format off
const CategoryText categoryTexts[] = {
    {"Health & Fitness", "heart.fill", {
        "heart", "heart.fill", "heart.circle.fill", "heart.text.square.fill", "bolt.heart.fill",
        "waveform.path.ecg", "waveform.path.ecg.rectangle.fill", "lungs.fill", "drop.fill",
        "drop.degreesign.fill", "pills.fill", "cross.case.fill", "cross.fill", "staroflife.fill",
        "bandage.fill", "stethoscope", "medical.thermometer.fill", "brain.head.profile",
        "figure.walk", "figure.run", "figure.hiking", "figure.outdoor.cycle", "figure.pool.swim",
        "figure.yoga", "figure.strengthtraining.traditional", "figure.mind.and.body",
        "figure.stand", "figure.cooldown", "figure.dance", "figure.mixed.cardio", "dumbbell.fill",
        "flame.fill", "bed.double.fill", "zzz", "moon.zzz.fill", "fork.knife",
        "cup.and.saucer.fill", "wineglass.fill", "carrot.fill", "scalemass.fill", "ear.fill",
        "eye.fill", "hand.raised.fill", "allergens", "facemask.fill", "timer", "stopwatch.fill",
        "trophy.fill", "medal.fill", "sportscourt.fill"
    }},
    {"Weather", "cloud.sun.fill", {
        "sun.max.fill", "sun.min.fill", "sunrise.fill", "sunset.fill", "sun.haze.fill",
        "moon.fill", "moon.stars.fill", "cloud.fill", "cloud.sun.fill", "cloud.moon.fill",
        "cloud.drizzle.fill", "cloud.rain.fill", "cloud.heavyrain.fill", "cloud.bolt.fill",
        "cloud.bolt.rain.fill", "cloud.snow.fill", "cloud.sleet.fill", "cloud.hail.fill",
        "cloud.fog.fill", "smoke.fill", "wind", "wind.snow", "tornado", "hurricane", "snowflake",
        "thermometer.sun.fill", "thermometer.snowflake", "thermometer.medium", "humidity.fill",
        "umbrella.fill", "rainbow", "sparkles", "aqi.medium", "sun.dust.fill"
    }},
    {"Time & Calendar", "calendar", {
        "calendar", "calendar.circle.fill", "calendar.badge.clock", "calendar.badge.plus", "clock",
        "clock.fill", "clock.badge.checkmark.fill", "alarm.fill", "hourglass",
        "hourglass.bottomhalf.filled", "timer.circle.fill", "deskclock.fill", "watch.analog",
        "checklist", "list.bullet", "list.bullet.circle.fill", "checkmark.circle.fill",
        "checkmark.square.fill", "circle", "square", "note.text", "bell.fill", "bell.badge.fill",
        "gift.fill", "birthday.cake.fill"
    }},
    {"Devices & Battery", "battery.100percent", {
        "battery.100percent", "battery.75percent", "battery.50percent", "battery.25percent",
        "battery.0percent", "battery.100percent.bolt", "bolt.fill", "bolt.circle.fill",
        "powerplug.fill", "iphone", "ipad", "applewatch", "airpods", "laptopcomputer",
        "desktopcomputer", "tv.fill", "headphones", "gamecontroller.fill", "keyboard", "wifi",
        "antenna.radiowaves.left.and.right", "cellularbars", "personalhotspot",
        "internaldrive.fill", "cpu.fill", "memorychip.fill", "externaldrive.fill", "lock.fill",
        "lock.open.fill", "key.fill", "sun.max.circle.fill", "speaker.wave.2.fill",
        "speaker.slash.fill", "camera.fill", "flashlight.on.fill", "gearshape.fill"
    }},
    {"Communication", "message.fill", {
        "message.fill", "bubble.left.fill", "bubble.left.and.bubble.right.fill", "phone.fill",
        "phone.arrow.up.right.fill", "video.fill", "envelope.fill", "envelope.open.fill",
        "paperplane.fill", "person.fill", "person.2.fill", "person.3.fill",
        "person.crop.circle.fill", "at", "link", "megaphone.fill", "quote.bubble.fill",
        "hand.wave.fill", "hand.thumbsup.fill", "face.smiling", "mic.fill", "tray.fill",
        "archivebox.fill"
    }},
    {"Arrows", "arrow.right", {
        "arrow.up", "arrow.down", "arrow.left", "arrow.right", "arrow.up.right",
        "arrow.down.right", "arrow.up.circle.fill", "arrow.down.circle.fill",
        "arrow.left.circle.fill", "arrow.right.circle.fill", "arrow.clockwise",
        "arrow.counterclockwise", "arrow.triangle.2.circlepath", "arrow.up.arrow.down",
        "arrow.left.arrow.right", "chevron.up", "chevron.down", "chevron.left", "chevron.right",
        "chevron.up.chevron.down", "arrowtriangle.up.fill", "arrowtriangle.down.fill",
        "arrow.uturn.backward", "arrow.turn.up.right", "location.north.fill",
        "arrow.up.forward.app.fill"
    }},
    {"Shapes", "square.on.circle", {
        "circle.fill", "square.fill", "triangle.fill", "diamond.fill", "hexagon.fill",
        "octagon.fill", "pentagon.fill", "seal.fill", "shield.fill", "capsule.fill", "oval.fill",
        "rhombus.fill", "star.fill", "star", "star.circle.fill", "suit.heart.fill",
        "suit.club.fill", "suit.spade.fill", "suit.diamond.fill", "plus", "minus", "xmark",
        "checkmark", "circle.grid.3x3.fill", "square.grid.2x2.fill", "circle.dashed", "app.fill"
    }},
    {"Objects", "bag.fill", {
        "house.fill", "building.2.fill", "briefcase.fill", "bag.fill", "cart.fill",
        "creditcard.fill", "banknote.fill", "dollarsign.circle.fill", "eurosign.circle.fill",
        "chart.bar.fill", "chart.line.uptrend.xyaxis", "chart.pie.fill", "book.fill",
        "books.vertical.fill", "bookmark.fill", "graduationcap.fill", "pencil", "paintbrush.fill",
        "paintpalette.fill", "scissors", "hammer.fill", "wrench.and.screwdriver.fill",
        "lightbulb.fill", "flag.fill", "tag.fill", "gift.fill", "music.note", "film.fill",
        "photo.fill", "camera.macro", "globe", "map.fill", "mappin.and.ellipse", "location.fill",
        "magnifyingglass", "trash.fill", "folder.fill", "doc.fill", "paperclip", "pin.fill",
        "puzzlepiece.fill", "crown.fill", "cup.and.saucer", "sofa.fill", "lamp.desk.fill",
        "shower.fill"
    }},
    {"Nature", "leaf.fill", {
        "leaf.fill", "tree.fill", "camera.macro.circle.fill", "globe.europe.africa.fill",
        "mountain.2.fill", "water.waves", "drop.circle.fill", "flame.circle.fill", "pawprint.fill",
        "tortoise.fill", "hare.fill", "bird.fill", "fish.fill", "ladybug.fill", "ant.fill",
        "cat.fill", "dog.fill", "sun.horizon.fill", "moon.circle.fill", "sparkle"
    }},
    {"Transport", "car.fill", {
        "car.fill", "bus.fill", "tram.fill", "train.side.front.car", "airplane",
        "airplane.departure", "bicycle", "scooter", "sailboat.fill", "ferry.fill", "fuelpump.fill",
        "ev.charger.fill", "parkingsign.circle.fill", "figure.walk.circle.fill", "car.side.fill",
        "box.truck.fill", "location.circle.fill", "signpost.right.fill"
    }},
};
// clang-format on

QString lowerTitleOf(const QString& name) {
    // The first category in display order wins. "gift.fill" is listed under both Time & Calendar
    // and Objects and gets "time & calendar", so searching for "objects gift" does not find it.
    for (const Category& category : categories())
        if (category.names.contains(name))
            return category.title.toLower();
    // Names taken from all() do not get this far, since each of them comes from a category.
    return QString();
}

}  // namespace

const QList<Category>& categories() {
    // The lambda runs on the first call only. Table order is kept, both for categories and for the
    // names inside them, and all(), lowerTitleOf() and search() depend on that order.
    static const QList<Category> list = [] {
        QList<Category> result;
        for (const CategoryText& text : categoryTexts) {
            Category category{QString::fromUtf8(text.title), QString::fromUtf8(text.symbol), {}};
            for (const char* name : text.names)
                category.names << QString::fromUtf8(name);
            result << category;
        }
        return result;
    }();
    return list;
}

const QStringList& all() {
    static const QStringList names = [] {
        QStringList result;
        // The set only answers whether a name was met before; the list carries the order, which a
        // QSet would lose.
        QSet<QString> seen;
        for (const Category& category : categories())
            for (const QString& name : category.names)
                if (!seen.contains(name)) {
                    // The first occurrence keeps its place: "gift.fill" stays among the Time &
                    // Calendar names and is skipped when Objects is reached.
                    seen.insert(name);
                    result << name;
                }
        return result;
    }();
    return names;
}

QStringList search(const QString& query) {
    QStringList words;
    // Cutting first at spaces and then at dots turns "Cloud.Rain  sun" into "cloud", "rain" and
    // "sun". Doubled spaces and leading or trailing dots produce empty pieces, which are dropped;
    // an empty word would match every name. Other white space, such as a tab, does not cut and
    // stays part of its word.
    for (const QString& piece : query.toLower().split(QLatin1Char(' ')))
        for (const QString& word : piece.split(QLatin1Char('.')))
            if (!word.isEmpty())
                words << word;
    // A query of nothing but spaces and dots, such as " . ", ends here too.
    if (words.isEmpty())
        return all();
    QStringList result;
    for (const QString& name : all()) {
        // Looked up once per name, outside the lambda, because it walks through the categories and
        // would otherwise be repeated for each word.
        const QString title = lowerTitleOf(name);
        // Each word may match in a different place: "weather rain" finds "cloud.rain.fill" through
        // its title and its name. Words match anywhere inside the text, so "rain" alone also finds
        // "brain.head.profile" and "train.side.front.car". Typing a full title such as "Health &
        // Fitness" works as well, since "&" is then a word that the title contains.
        const bool matches = std::all_of(words.cbegin(), words.cend(), [&](const QString& word) {
            // The name is compared as it stands against lower-cased words, so catalog names have
            // to be written in lower case to be found.
            return name.contains(word) || title.contains(word);
        });
        if (matches)
            result << name;
    }
    // Matches keep the order of all(); there is no ranking.
    return result;
}

}  // namespace VisualSymbols
