// What the player has won: the score, which the shown score climbs towards by one point a frame,
// the doughnuts collected since the game started, and of the level in play (or just completed)
// the doughnuts collected in it and the seconds played in it. Plain values, no device.
#pragma once

namespace shell {

class Tally {
  public:
    int Score() const { return score; }
    int ShownScore() const { return shownScore; }
    void AddScore(int points) { score += points; }
    // Moves the shown score one point towards the score.
    void Climb() {
        if (shownScore < score) {
            ++shownScore;
        }
    }

    int Doughnuts() const { return doughnuts; }
    void AddDoughnut() { ++doughnuts; }

    // A level starts at `now` (framework seconds): its doughnuts and its time count from here.
    void StartLevel(double now) {
        doughnutsAtLevelStart = doughnuts;
        levelStartTime = now;
        levelTime = 0;
    }
    // The level has been played until `now`; the time stops where the last call left it.
    void PlayedUntil(double now) { levelTime = now - levelStartTime; }
    int LevelDoughnuts() const { return doughnuts - doughnutsAtLevelStart; }
    double LevelTime() const { return levelTime; }

    // A new game: no points and no doughnuts. The last level's figures stay until one starts.
    void ClearGame() { score = shownScore = doughnuts = 0; }

  private:
    int score = 0;
    int shownScore = 0;
    int doughnuts = 0;
    int doughnutsAtLevelStart = 0;
    double levelStartTime = 0;
    double levelTime = 0;
};

} // namespace shell
