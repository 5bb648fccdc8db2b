/*
    util.qc -- this mod's own globals, fields and small helpers

    Everything here comes after the engine markers in defs.qc, so it can be
    changed freely.
*/

// Game rules. The QuakeWorld server keeps them in console variables
// only; world.qc copies them here.
float       deathmatch;
float       teamplay;

// Fields of our own. The engine never looks at these.
.string     map;            // trigger_changelevel: name of the next map
.float      style;          // light: lightstyle number (32 and up switch)
.float      air_finished;   // player: time the air runs out under water
.float      pain_finished;  // player: earliest time of the next liquid damage
.float      fall_speed;     // player: vertical speed in the last frame aloft
.float      anim_time;      // player: time of the next animation step
.float      death_time;     // player: when the player died
.entity     watched;        // spectator: the player last jumped to
.float      fire_released;  // spectator: fire let go since the last jump

float       AIR_SUPPLY  = 12;   // seconds a player can hold their breath

/*
    Removes the flags in "bits" from e's flags, whether they were set or not.
*/
void(entity e, float bits) ClearFlags =
{
    e.flags = e.flags - (e.flags & bits);
};
