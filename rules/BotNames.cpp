/*
 * Holds two fixed name tables and hands them out either whole, as spans, or one name at a time
 * through drawFrom and the caller's generator.
 */
#include "rules/BotNames.h"

#include <array>

namespace rules {
namespace {

// The size is written out, so it must change with the list: a surplus name does not compile, while
// a missing one leaves a null pointer that could be drawn.
constexpr std::array<const char*, 70> kMaleNames{
    "Aarav",  "Adam",   "Adrian", "Ahmed",   "Alex",   "Amir",  "Andre", "Arjun",  "Ben",
    "Bruno",  "Carlos", "Chris",  "Daniel",  "David",  "Diego", "Dylan", "Eli",    "Emil",
    "Ethan",  "Felix",  "Finn",   "Gabriel", "George", "Hamza", "Hugo",  "Ivan",   "Jack",
    "Jacob",  "James",  "Jonas",  "Jose",    "Kai",    "Karan", "Kevin", "Leo",    "Liam",
    "Lucas",  "Luis",   "Marco",  "Mario",   "Martin", "Mateo", "Max",   "Mehmet", "Mohan",
    "Nathan", "Nikhil", "Noah",   "Omar",    "Oscar",  "Pablo", "Paul",  "Pedro",  "Rafael",
    "Rahul",  "Ravi",   "Rohan",  "Ryan",    "Sam",    "Samir", "Sean",  "Simon",  "Tariq",
    "Theo",   "Thomas", "Tom",    "Victor",  "Vikram", "Yusuf", "Zane",
};

constexpr std::array<const char*, 47> kFemaleNames{
    "Aisha", "Alice", "Amara", "Ana",    "Anika", "Bella", "Chloe", "Clara", "Daisy",  "Elena",
    "Ella",  "Emma",  "Eva",   "Fatima", "Grace", "Hana",  "Ines",  "Isla",  "Jade",   "Julia",
    "Kavya", "Laila", "Lara",  "Leah",   "Lena",  "Lily",  "Lucia", "Maya",  "Mia",    "Nadia",
    "Nina",  "Noor",  "Olga",  "Olivia", "Priya", "Rosa",  "Sara",  "Sofia", "Sophie", "Tara",
    "Vera",  "Yara",  "Zara",  "Zoe",    "Meera", "Ruby",  "Anya",
};

// names must not be empty, since the fallback reads names[0].
const char* drawFrom(std::span<const char* const> names, const RandomBetween& random) {
    // Both bounds are included, hence size - 1: 70 names give 0..69.
    const int index = random(0, static_cast<int>(names.size()) - 1);
    // A generator answering outside the range yields the first name instead of a read past the
    // table.
    if (index < 0 || index >= static_cast<int>(names.size())) return names[0];
    return names[static_cast<std::size_t>(index)];
}

}  // namespace

std::span<const char* const> botMaleNames() { return kMaleNames; }

std::span<const char* const> botFemaleNames() { return kFemaleNames; }

const char* botMaleName(const RandomBetween& random) { return drawFrom(kMaleNames, random); }

const char* botFemaleName(const RandomBetween& random) { return drawFrom(kFemaleNames, random); }

}  // namespace rules
