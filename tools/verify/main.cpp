// quadrazo-verify FILE: checks that every roll of a match record follows from the seeds the
// server committed to, so that anybody can check a match without our game.
#include <fstream>
#include <iostream>
#include <sstream>

#include "protocol/DiceCheck.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: quadrazo-verify FILE\n"
                     "Checks the dice of a Quadrazo match record (a JSON file).\n";
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::cerr << "quadrazo-verify: cannot read " << argv[1] << "\n";
        return 2;
    }
    std::ostringstream text;
    text << file.rdbuf();
    const protocol::DiceVerdict verdict = protocol::checkRecord(text.str());
    if (verdict.verified) {
        std::cout << "Dice verified: all " << verdict.rolls << " rolls follow from the seeds\n";
        return 0;
    }
    std::cout << "Dice did not match: " << verdict.problem << "\n";
    return 1;
}
