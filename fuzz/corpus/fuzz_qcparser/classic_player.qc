/*
    player.qc -- how a player moves through the world

    The engine does the heavy lifting for MOVETYPE_WALK: it turns the
    player's keys into velocity, walks up steps and slopes, applies
    friction and gravity, and swims when the player is at least waist
    deep. It also keeps FL_ONGROUND, waterlevel and watertype up to date.
    What it leaves to the progs is what happens here: jumping (also
    swimming upwards with the jump key), climbing out of the water,
    breathing, liquids that hurt, landing, and the body's animation.
*/

/*
    Player model frames. These are fixed by progs/player.mdl itself: the
    run cycle is frames 6 to 11, standing still is 12 to 16, and 60 is the
    last frame of a death, the body lying on the ground.
*/
float   FRAME_RUN_FIRST     = 6;
float   FRAME_RUN_LAST      = 11;
float   FRAME_STAND_FIRST   = 12;
float   FRAME_STAND_LAST    = 16;
float   FRAME_DEAD          = 60;

float   JUMP_SPEED          = 270;  // upward speed given by a jump

/*
    Hurts the player by "amount". "cause" finishes the sentence that
    announces a death, as in "Ranger drowned".
*/
void(float amount, string cause) PlayerHurt =
{
    if (self.takedamage == DAMAGE_NO)
        return;

    self.health = self.health - amount;

    // The engine sends these to the client, which flashes the screen, and
    // clears them. Using the player as the inflictor gives no direction.
    self.dmg_take = self.dmg_take + amount;
    self.dmg_inflictor = self;

    if (self.health > 0)
    {
        sound(self, CHAN_VOICE, "player/pain1.wav", 1, ATTN_NORM);
        return;
    }

    // Killed. The body falls where it is and the view drops to the floor.
    if (self.waterlevel == 3)
        sound(self, CHAN_VOICE, "player/h2odeath.wav", 1, ATTN_NONE);
    else
        sound(self, CHAN_VOICE, "player/death1.wav", 1, ATTN_NONE);
    bprint(self.netname, " ", cause, "\n");

    self.frags = self.frags - 1;
    self.deadflag = DEAD_DEAD;
    self.death_time = time;
    self.takedamage = DAMAGE_NO;
    self.solid = SOLID_NOT;
    self.movetype = MOVETYPE_TOSS;
    self.view_ofs = '0 0 -8';
    self.frame = FRAME_DEAD;
    ClearFlags(self, FL_ONGROUND);
};

/*
    Called every frame while the jump key is held.
*/
void() PlayerJump =
{
    if (self.flags & FL_WATERJUMP)
        return;     // already climbing out of the water

    if (self.waterlevel >= 2)
    {
        // Swimming upwards. The thicker the liquid, the slower.
        if (self.watertype == CONTENT_WATER)
            self.velocity_z = 100;
        else if (self.watertype == CONTENT_SLIME)
            self.velocity_z = 80;
        else
            self.velocity_z = 50;
        return;
    }

    // One jump per key press, and only from the ground.
    if (!(self.flags & FL_ONGROUND))
        return;
    if (!(self.flags & FL_JUMPRELEASED))
        return;

    ClearFlags(self, FL_JUMPRELEASED | F