#pragma once
// How a ball of a run moves: what a knock gives it (away from the finger and straight up),
// its speed cap, its own gravity and the kick that releases it into play. The defaults are the
// waiting ball's of the endless mode and a level's when its file says nothing.
namespace rimshot {

class TapBall;

struct Ball_Feel {
    float ball_gravity = 2.5f;
    float ball_maxVelocity = 17.f;
    float ball_forceY = 25000.f;
    /// The knock's push away from the finger.
    float ball_forceDir = 2500.f;
    /// The release kick.
    float ball_forceUP = 3000.f;

    /// Gives the ball this feel's knock, speed cap and gravity.
    void Apply(TapBall& ball) const;
};

}  // namespace rimshot
