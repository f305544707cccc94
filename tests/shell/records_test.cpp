// The save record, the timer record, the day marks of the streak and the level curve.
#include <gtest/gtest.h>

#include <cmath>

#include "app/file_record_store.h"
#include "engine/files.h"
#include "model/calendar.h"
#include "model/game_save.h"
#include "model/level_curve.h"
#include "model/player_model.h"
#include "model/timer_data.h"
#include "tests/shell/shell_support.h"

namespace plumora {
namespace {

using testing::ScratchDir;
using testing::utc;
using testing::UtcZone;

// Checks the data rules of the shell with fixed numbers: level thresholds, day marks, locale
// countries and the two JSON records. Most record tests take one path: a JSON object goes through
// fromJson into typed fields and back out through toJson, so a test sees both what the game would
// use and what it would write. TimerRecord instead runs PlayerModel over a FileRecordStore in
// scratch directories, with a clock the test moves by hand. Tests that turn times into days hold a
// UtcZone throughout, because the results depend on the local time zone.
TEST(LevelCurve, HundredFiftyExactThresholds) {
  const auto amounts = buildLevelAmounts();
  ASSERT_EQ(amounts.size(), 150u);
  // Level 5 shows how rounding works: 70000 * 1.25^4 is 170898.4375 and gives 170898, while
  // multiplying the already rounded 136719 by 1.25 would give 170898.75 and so 170899. A threshold
  // is rounded from the full power, not from its neighbour.
  const std::pair<int, double> table[] = {{1, 70000},  {2, 87500},   {3, 109375},  {4, 136719},
                                          {5, 170898}, {10, 521541}, {20, 4857226}};
  for (auto [level, threshold] : table) EXPECT_EQ(amounts[level - 1], threshold) << "level " << level;
  for (int i = 1; i <= 150; ++i) EXPECT_EQ(amounts[i - 1], std::round(70000 * std::pow(1.25, i - 1)));
  // About 1.926e19 is more than even an unsigned 64-bit integer holds (about 1.845e19), so the
  // amounts have to stay floating point.
  EXPECT_NEAR(amounts[149] / 1e19, 1.926, 0.001);
}

TEST(Calendar, DayMarksAndStreak) {
  UtcZone zone;
  // A mark is the year followed by the day of the year in three digits: 3 October 2015 is day 273
  // + 3 = 276, and 1 January is padded to 001. 2016 is a leap year, hence 366 below.
  EXPECT_EQ(dayMark(utc(2015, 10, 3)), "2015276");
  EXPECT_EQ(dayMark(utc(2016, 1, 1, 0, 0, 0)), "2016001");
  EXPECT_EQ(dayMark(utc(2016, 12, 31, 23, 59, 59)), "2016366");

  using Days = std::vector<std::string>;
  struct Case {
    const char* what;
    Days before;
    std::string today;
    Days after;
  } cases[] = {
      {"next day appends", {"2015275", "2015276"}, "2015277", {"2015275", "2015276", "2015277"}},
      {"same day keeps", {"2015275", "2015276"}, "2015276", {"2015275", "2015276"}},
      {"a gap restarts", {"2015275", "2015276"}, "2015278", {"2015278"}},
      {"new year restarts", {"2015364", "2015365"}, "2016001", {"2016001"}},
      {"an older mark restarts", {"2015276"}, "2015270", {"2015270"}},
      {"an empty list starts", {}, "2015276", {"2015276"}},
      {"a broken mark restarts", {"junk"}, "2015276", {"2015276"}},
  };
  // A streak grows when today's number is the last mark plus one. 31 December 2015 and 1 January
  // 2016 are neighbours, yet 2015365 and 2016001 differ by 636, so the streak starts over.
  for (const auto& c : cases) EXPECT_EQ(nextStreak(c.before, c.today), c.after) << c.what;
}

TEST(TimerRecord, NewRecordLoadAndDailyReward) {
  UtcZone zone;
  ScratchDir res, docs;
  eng::Files files(res.path(), docs.path());
  int64_t now = utc(2015, 10, 3, 23, 59, 59);
  FileRecordStore store(files);
  // The clock captures `now` by reference, so assigning to `now` further down moves the model's
  // time. `data` likewise refers into the model and shows its later changes.
  PlayerModel timers(store, [&] { return now; });
  const TimerData& data = timers.timers();

  timers.loadTimers();
  EXPECT_EQ(data.firstPurchase, now + 1800);
  EXPECT_EQ(data.mainBonus, now);
  EXPECT_EQ(data.dailyBonus, now - 100);
  // loadTimers stores a newly made record at once, without waiting for a change.
  ASSERT_TRUE(files.readJson("timerData.json"));
  EXPECT_EQ(files.readJson("timerData.json")->at("dailyBonus"), now - 100);

  timers.setDailyReward();
  EXPECT_EQ(data.dailyBonus, now) << "at 23:59:59 the day's last second is now";
  now = utc(2015, 10, 4, 0, 0, 0);
  timers.setDailyReward();
  // The reward time is the last second of the current day: midnight plus 86400 - 1.
  EXPECT_EQ(data.dailyBonus, now + 86399);
  EXPECT_EQ(files.readJson("timerData.json")->at("dailyBonus"), now + 86399);

  // A later start reads the record instead of making a new one.
  now += 5000;
  // With the clock 5000 s on, a newly made record would hold different times, so equal values
  // prove that the file was read.
  PlayerModel later(store, [&] { return now; });
  later.loadTimers();
  const TimerData& again = later.timers();
  EXPECT_EQ(again.dailyBonus, data.dailyBonus);
  EXPECT_EQ(again.firstPurchase, data.firstPurchase);
}

TEST(SaveRecord, NewPlayer) {
  NewPlayer p{"dev-1", "Galaxy Tab\t4 (LTE)", "GB", 1443870000, "2015276", 2, 1000000};
  const GameSave s = GameSave::create(p);
  const nlohmann::json j = s.toJson();
  EXPECT_EQ(j.at("level"), 1);
  EXPECT_EQ(j.at("levelAmount"), 0);
  EXPECT_EQ(j.at("coins"), 1000000);
  EXPECT_EQ(j.at("freeSpins"), 0);
  // Half of the base of 1000000, while `coins` gets the whole of it.
  EXPECT_EQ(j.at("piggyBank"), 500000);
  EXPECT_EQ(j.at("days"), nlohmann::json::array({"2015276"}));
  EXPECT_EQ(j.at("machines"), nlohmann::json::object());
  EXPECT_EQ(j.at("group"), "B");
  EXPECT_EQ(j.at("get"), nlohmann::json::object());
  EXPECT_EQ(j.at("rated"), "N");
  EXPECT_EQ(j.at("lastBonus"), 1443870000);
  EXPECT_EQ(j.at("deviceID"), "dev-1");
  // The space and the tab both become %20; the parentheses stay as they are.
  EXPECT_EQ(j.at("phoneModel"), "Galaxy%20Tab%204%20(LTE)");
  EXPECT_EQ(j.at("location"), "GB");
  EXPECT_EQ(j.at("base"), 1000000);
  // Optional fields that have no value are left out of the JSON, not written as null.
  for (const char* absent : {"pushToken", "fbLoggedIn", "fbToken", "facebookID", "fbConnected", "first_name",
                             "last_name", "email", "fbFriends", "lastSpin", "invitesSent", "openudid"})
    EXPECT_FALSE(j.contains(absent)) << absent;
  EXPECT_EQ(groupOf(1), "A");
}

TEST(SaveRecord, LocaleCountry) {
  // The country is the two letters after the underscore, put in upper case, with any encoding or
  // modifier suffix ignored. Without two letters there, as in "C" or "en_1X", it is US.
  const std::pair<const char*, const char*> cases[] = {{"en_GB.UTF-8", "GB"}, {"de_DE@euro", "DE"}, {"pt_br", "BR"},
                                                       {"C", "US"},           {"", "US"},           {"POSIX", "US"},
                                                       {"en_1X", "US"}};
  for (auto [locale, country] : cases) EXPECT_EQ(localeCountry(locale), country) << locale;
}

TEST(SaveRecord, NumbersOutOfRangeAreClampedOrAbsentNeverWrapped) {
  struct Case {
    const char* field;
    nlohmann::json value;
    nlohmann::json expected;  ///< as written back; null: absent
  };
  // Required fields are pulled to the nearest bound or to a default, optional ones are dropped.
  // Level 4294967296 is 2^32, which would turn into 0 if cut to 32 bits; here it must give the
  // maximum.
  const Case cases[] = {
      {"coins", -1, 0},
      {"coins", 1e30, RecordRanges::kMaxCoins},
      {"coins", 9223372036854775807LL, RecordRanges::kMaxCoins},
      {"piggyBank", -500, 0},
      {"freeSpins", -3, 0},
      {"level", 0, 1},
      {"level", 4294967296LL, RecordRanges::kMaxLevel},
      {"levelAmount", 1e308, RecordRanges::kMaxLevelAmount},
      {"levelAmount", -5, 0},
      {"base", 1e30, nullptr},
      {"base", 0, nullptr},
      {"lastBonus", 1e19, 0},
      {"lastSpin", -1, nullptr},
  };
  for (const Case& c : cases) {
    nlohmann::json record = GameSave::create(NewPlayer{"d", "m", "US", 1443870000, "2015276", 1, 1000000}).toJson();
    record[c.field] = c.value;
    const auto back = GameSave::fromJson(record)->toJson();
    if (c.expected.is_null())
      EXPECT_FALSE(back.contains(c.field)) << c.field << " " << c.value;
    else
      EXPECT_EQ(back.at(c.field), c.expected) << c.field << " " << c.value;
  }
  // Times of the timer record likewise: out of range keeps the new-record time.
  const TimerData t = TimerData::fromJson({{"mainBonus", 1e30}, {"dailyBonus", -7}, {"firstPurchase", 5}}, 1000);
  EXPECT_EQ(t.mainBonus, 1000);
  // The fallback for dailyBonus is the given time less 100, as in a new record: 1000 - 100 = 900.
  // firstPurchase 5 is in range and stays, although it lies before the given time.
  EXPECT_EQ(t.dailyBonus, 900);
  EXPECT_EQ(t.firstPurchase, 5);
}

TEST(SaveRecord, AbsentStaysAbsentAndUnknownKeysSurvive) {
  // An older record: no base, no coins; a key of a later version; a wrongly typed field.
  const auto old = nlohmann::json::parse(R"({"level": 7, "levelAmount": 1234.5, "piggyBank": 900,
      "days": ["2015276"], "machines": {"fruitFrenzy": {"downloaded": "Y"}}, "group": "A",
      "get": {"products": 1091}, "rated": "Y", "lastBonus": 5, "deviceID": "d", "phoneModel": "m",
      "location": "US", "fbFriends": [{"id": "1", "name": "Ann"}], "lastSpin": 4,
      "futureField": {"kept": true}, "freeSpins": "three"})");
  auto s = GameSave::fromJson(old);
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->coins);
  EXPECT_FALSE(s->base);
  EXPECT_EQ(s->level, 7);
  EXPECT_EQ(s->levelAmount, 1234.5);
  EXPECT_EQ(s->freeSpins, 0) << "a field that cannot be read takes its default";
  EXPECT_EQ(s->machines.at("fruitFrenzy").downloaded, "Y");
  EXPECT_EQ(s->get.at("products"), 1091);

  nlohmann::json back = s->toJson();
  EXPECT_FALSE(back.contains("coins"));
  EXPECT_FALSE(back.contains("base"));
  EXPECT_FALSE(back.contains("facebookID"));
  EXPECT_EQ(back.at("futureField"), old.at("futureField"));
  EXPECT_EQ(back.at("fbFriends"), old.at("fbFriends"));
  EXPECT_EQ(back.at("lastSpin"), 4);
  EXPECT_EQ(back.at("freeSpins"), "three") << "and is written back as it was";
  // Reading and writing a second time changes nothing, so repeated saves cannot drift.
  EXPECT_EQ(GameSave::fromJson(back)->toJson(), back);

  // A record that is not a JSON object yields no save at all, unlike a single bad field, which
  // costs just that field.
  EXPECT_FALSE(GameSave::fromJson(nlohmann::json::array()));
}

TEST(SaveRecord, NumbersAsTextAndIdsAsNumbersAreReadAndTheUnreadableIsKept) {
  struct Case {
    const char* field;
    nlohmann::json value;
    nlohmann::json written;  ///< null: absent
  };
  // A readable value is normalised to the field's own type, and an unreadable one is written back
  // untouched. 18446744073709551615 would become -1 as a signed number and so clamp to 0; the
  // expected maximum shows that its unsigned type is respected. An id may be a whole number but
  // not 1.5.
  const Case cases[] = {
      {"level", "7", 7},
      {"coins", "50000000", 50000000},
      {"coins", "9223372036854775807", RecordRanges::kMaxCoins},
      {"coins", 18446744073709551615ULL, RecordRanges::kMaxCoins},
      {"levelAmount", "1234.5", 1234.5},
      {"lastSpin", "4", 4},
      {"facebookID", 1234567890123LL, "1234567890123"},
      {"deviceID", 42, "42"},
      {"get", {{"products", "1091"}}, {{"products", 1091}}},
      {"freeSpins", "three", "three"},
      {"coins", "lots", "lots"},
      {"level", nlohmann::json::array({7}), nlohmann::json::array({7})},
      {"facebookID", {{"id", "1"}}, {{"id", "1"}}},
      {"facebookID", 1.5, 1.5},
  };
  for (const Case& c : cases) {
    nlohmann::json record = GameSave::create(NewPlayer{"d", "m", "US", 1443870000, "2015276", 1, 1000000}).toJson();
    record[c.field] = c.value;
    const auto back = GameSave::fromJson(record)->toJson();
    EXPECT_EQ(back.at(c.field), c.written) << c.field << " " << c.value;
  }

  // What is kept gives way to what the game sets.
  auto s = GameSave::fromJson({{"freeSpins", "three"}, {"facebookID", {{"id", "1"}}}, {"coins", "lots"}});
  EXPECT_EQ(s->freeSpins, 0);
  EXPECT_FALSE(s->facebookID);
  EXPECT_FALSE(s->coins) << "counts as absent";
  // A newly set value replaces the kept raw one on writing; otherwise the old text would hide the
  // player's progress at the next save.
  s->freeSpins = 5;
  s->facebookID = "77";
  s->coins = 10;
  EXPECT_EQ(s->toJson().at("freeSpins"), 5);
  EXPECT_EQ(s->toJson().at("facebookID"), "77");
  EXPECT_EQ(s->toJson().at("coins"), 10);

  // The timer record likewise.
  const nlohmann::json timers{{"mainBonus", "1500"}, {"dailyBonus", nlohmann::json::array({1})}};
  const TimerData t = TimerData::fromJson(timers, 1000);
  EXPECT_EQ(t.mainBonus, 1500);
  EXPECT_EQ(t.dailyBonus, 900);
  // The fallback of 900 is used in memory, yet the array that could not be read is what gets
  // written.
  EXPECT_EQ(t.toJson().at("dailyBonus"), timers.at("dailyBonus"));
}

TEST(SaveRecord, UnknownMembersAreKeptOnlyUpToASmallTotal) {
  nlohmann::json record = GameSave::create(NewPlayer{"d", "m", "US", 1443870000, "2015276", 1, 1000000}).toJson();
  record["aLaterField"] = {{"kept", true}};
  // Four times the limit on its own, so this member cannot be kept whatever else is in the record.
  record["huge"] = std::string(4 * record::kMaxKeptBytes, 'x');
  // JSON object keys are sorted, so this one comes after "huge" and shows that skipping an
  // oversized member does not end the keeping of later ones.
  record["zLast"] = 7;
  const auto back = GameSave::fromJson(record)->toJson();
  EXPECT_EQ(back.at("aLaterField"), record.at("aLaterField"));
  EXPECT_EQ(back.at("zLast"), 7);
  EXPECT_FALSE(back.contains("huge")) << "not written whole at every save";
  EXPECT_LT(back.dump().size(), 2 * record::kMaxKeptBytes);
  EXPECT_EQ(back.at("coins"), record.at("coins"));

  const TimerData t = TimerData::fromJson({{"huge", record.at("huge")}, {"small", 1}}, 1000);
  EXPECT_FALSE(t.toJson().contains("huge"));
  EXPECT_EQ(t.toJson().at("small"), 1);
}

}  // namespace
}  // namespace plumora
