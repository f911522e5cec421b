/*
 * Reads photo sets, their filters and photo picks from JSON and compares what is written back. A
 * set stands or falls with its id, while its other members are cleaned or dropped separately.
 * Picks are stricter, since a member of the wrong type or an unknown choice refuses the whole
 * pick. Table rows cover the round trips, and a separate test covers the ids that must be refused.
 */
#include "widget/document/coding/photo_coding.h"

#include "coding_test_support.h"

#include <gtest/gtest.h>

namespace photo_coding_test {

using namespace document;
using namespace coding_test;

namespace {
// All three share one type, so the table can run sets, filters and picks through the same check.
const RoundTrip kSet = through<PhotoSet>(decodePhotoSet, encodePhotoSet);
const RoundTrip kFilters = through<PhotoFilters>(decodePhotoFilters, encodePhotoFilters);
const RoundTrip kPick = through<PhotoPick>(decodePhotoPick, encodePhotoPick);
}  // namespace

TEST(PhotoCoding, SetsReadAroundACheckedId) {
    // Lists are cleaned in two ways. In a set, "picked" keeps its texts, so "a", 3, "b" becomes
    // "a", "b"; in the filters, one bad entry drops the entire key, as with months 1 and "2". A
    // span needs both ends, but they need not be in order: hours from 22 to 2 are kept as written.
    // A null "located" is left out, and a null "which" counts as not given.
    const ReadWriteCase cases[] = {
        {"id only", kSet, R"({"id":"s1"})", R"({"id":"s1","name":"Photos"})"},
        {"empty name kept", kSet, R"({"id":"s1","name":""})", R"({"id":"s1","name":""})"},
        {"picked texts only, exclude not a list", kSet, R"({"id":"s1","picked":["a",3,"b"],"exclude":"x"})",
         R"({"id":"s1","name":"Photos","picked":["a","b"]})"},
        {"empty picked kept", kSet, R"({"id":"s1","picked":[],"exclude":["z",null]})",
         R"({"id":"s1","name":"Photos","picked":[],"exclude":["z"]})"},
        {"filters not an object", kSet, R"({"id":"s1","filters":[]})", R"({"id":"s1","name":"Photos"})"},
        // One bad filter drops only itself: the set must not widen to every photo.
        {"one bad filter", kSet, R"({"id":"s1","filters":{"minRating":"4","album":"Trips","favorite":true}})",
         R"({"id":"s1","name":"Photos","filters":{"album":"Trips","favorite":true}})"},
        {"all filters", kFilters,
         R"({"album":"A","smartAlbum":"selfies","favorite":false,"minRating":3,"keyword":"k","caption":"c",
             "orientation":"square","edited":true,"from":"2020-01-01","to":"2021-01-01","lastDays":7,
             "years":[{"from":2001,"to":2003}],"months":[6,7],"seasons":["summer"],"weekdays":[0,6],
             "hours":{"from":22,"to":2},"month":2,"day":29,"mostRecent":true,"onThisDay":false,"aroundToday":3,
             "yearsAgo":1,"specialDay":"d","place":"Rome","radiusKm":15,"near":{"lat":1,"lon":2},"countries":["GE"],
             "awayFrom":{"lat":-1,"lon":-2},"awayKm":30,"awayName":"home","located":null})",
         R"({"album":"A","smartAlbum":"selfies","favorite":false,"minRating":3,"keyword":"k","caption":"c",
             "orientation":"square","edited":true,"from":"2020-01-01","to":"2021-01-01","lastDays":7,
             "years":[{"from":2001,"to":2003}],"months":[6,7],"seasons":["summer"],"weekdays":[0,6],
             "hours":{"from":22,"to":2},"month":2,"day":29,"mostRecent":true,"onThisDay":false,"aroundToday":3,
             "yearsAgo":1,"specialDay":"d","place":"Rome","radiusKm":15,"near":{"lat":1,"lon":2},"countries":["GE"],
             "awayFrom":{"lat":-1,"lon":-2},"awayKm":30,"awayName":"home"})"},
        {"bad lists and spans drop their key", kFilters,
         R"({"years":[{"from":2001}],"months":[1,"2"],"hours":{"from":1},"near":{"lat":1},"countries":["GE",1],
             "weekdays":[1.5],"keyword":"k"})",
         R"({"keyword":"k"})"},
        {"empty pick", kPick, "{}", "{}"},
        {"pick with null which", kPick, R"({"which":null,"set":"s1"})", R"({"set":"s1"})"},
        {"pick with unknown which", kPick, R"({"which":"oldest"})", nullptr},
        {"pick with a number set", kPick, R"({"set":1})", nullptr},
    };
    for (const ReadWriteCase& row : cases) checkReadWrite(row);
}

TEST(PhotoCoding, IdFailures) {
    EXPECT_FALSE(decodePhotoSet(json(R"({"name":"x"})")).has_value());
    // An id of the wrong type is refused with some other message than an id whose characters are
    // wrong.
    EXPECT_NE(decodePhotoSet(json(R"({"id":7})")).error().message.toStdString(), "A photo set's id is letters and digits");
    // One letter and 31 more make 32 characters, all of them letters, so only the length can cause
    // the refusal. The other ids are empty, start with a digit or contain an underscore.
    const std::string thirtyTwo = "a" + std::string(31, 'b');
    for (const std::string& id : {std::string(""), std::string("1a"), std::string("a_b"), thirtyTwo}) {
        const std::string input = R"({"id":")" + id + R"("})";
        SCOPED_TRACE(id);
        expectRefusal(decodePhotoSet(json(input.c_str())), "id", "A photo set's id is letters and digits");
    }
}

}  // namespace photo_coding_test
