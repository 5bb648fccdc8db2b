/*
    player.qc -- how a player moves through the world

    A QuakeWorld player is moved by the engine's player movement code,
    the same code the client runs to predict its own movement, so the two
    agree. It walks, climbs steps, jumps, swims, swims upwards with the
    jump key and climbs out of the water by itself, and keeps FL_ONGROUND,
    waterlevel and watertype up to date. What it leaves to the progs is
    what happens here: the sounds of it all, breathing, liquids that hurt,
    landing, and the body's animation.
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

    // Killed: the body drops where it stands.
    if (self.waterlevel == 3)
        sound(self, CHAN_VOICE, "player/h2odeath.wav", 1, ATTN_NONE);
    else
        sound(self, CHAN_VOICE, "player/death1.wav", 1, ATTN_NONE);
    bprint(PRINT_MEDIUM, self.netname, " ", cause, "\n");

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
    Called every frame while the jump key is held. The engine makes the
    jump itself, before PlayerPostThink, under the same conditions as
    these, so all that is left is the sound.
*/
void() PlayerJump =
{
    if (self.waterlevel >= 2)
        return;     // swimming upwards, no jump
    if (!(self.flags & FL_ONGROUND))
        return;
    if (!(self.flags & FL_JUMPRELEASED))
        return;

    ClearFlags(self, FL_JUMPRELEASED);
    sound(self, CHAN_BODY, "player/plyrjmp8.wav", 1, ATTN_NORM);
};

/*
    A sound when the player steps into or out of a liquid.
*/
void() PlayerSplashes =
{
    if (self.waterlevel == 0)
    {
        if (self.flags & FL_INWATER)
        {
            sound(self, CHAN_BODY, "misc/outwater.wav", 1, ATTN_NORM);
            ClearFlags(self, FL_INWATER);
        }
        return;
    }

    if (self.flags & FL_INWATER)
        return;
    if (self.watertype == CONTENT_LAVA)
        sound(self, CHAN_BODY, "player/inlava.wav", 1, ATTN_NORM);
    else if (self.watertype == CONTENT_SLIME)
        sound(self, CHAN_BODY, "player/slimbrn2.wav", 1, ATTN_NORM);
    else
        sound(self, CHAN_BODY, "player/inh2o.wav", 1, ATTN_NORM);
    self.flags = self.flags | FL_INWATER;
    self.pain_finished = 0;     // a liquid that hurts does so at once
};

/*
    With the head under any liquid the air lasts AIR_SUPPLY seconds, then
    the player drowns a little every second. Surfacing refills the air.
*/
void() PlayerBreathing =
{
    local float airleft;

    if (self.waterlevel == 3)
    {
        if (time > self.air_finished && time > self.pain_finished)
        {
            sound(self, CHAN_VOICE, "player/drown1.wav", 1, ATTN_NORM);
            self.pain_finished = time + 1;
            PlayerHurt(4, "drowned");
        }
        return;
    }

    airleft = self.air_finished - time;
    if (airleft < 0)
        sound(self, CHAN_VOICE, "player/gasp2.wav", 1, ATTN_NORM);
    else if (airleft < AIR_SUPPLY / 2)
        sound(self, CHAN_VOICE, "player/gasp1.wav", 1, ATTN_NORM);
    self.air_finished = time + AIR_SUPPLY;
};

/*
    Lava and slime hurt for every part of the body in them.
*/
void() PlayerLiquidDamage =
{
    if (self.waterlevel == 0 || time < self.pain_finished)
        return;

    if (self.watertype == CONTENT_LAVA)
    {
        sound(self, CHAN_VOICE, "player/lburn1.wav", 1, ATTN_NORM);
        self.pain_finished = time + 0.5;
        PlayerHurt(10 * self.waterlevel, "burned in lava");
    }
    else if (self.watertype == CONTENT_SLIME)
    {
        self.pain_finished = time + 1;
        PlayerHurt(4 * self.waterlevel, "dissolved in slime");
    }
};

/*
    Everything about liquids, every frame before the engine moves a
    living player.
*/
void() PlayerLiquids =
{
    PlayerSplashes();
    PlayerBreathing();
    if (self.health > 0)
        PlayerLiquidDamage();
};

/*
    Runs after the engine moved the player. On the frame the player lands
    FL_ONGROUND is set again and the engine has already stopped the fall,
    so the speed of the fall is the one kept from the frame before.
*/
void() PlayerLanding =
{
    if (!(self.flags & FL_ONGROUND))
    {
        self.fall_speed = self.velocity_z;
        return;
    }

    if (self.fall_speed < -300 && self.health > 0)
    {
        if (self.watertype == CONTENT_WATER)
            sound(self, CHAN_BODY, "player/h2ojump.wav", 1, ATTN_NORM);
        else if (self.fall_speed < -650)
        {
            sound(self, CHAN_BODY, "player/land2.wav", 1, ATTN_NORM);
            PlayerHurt(5, "fell too far");
        }
        else
            sound(self, CHAN_BODY, "player/land.wav", 1, ATTN_NORM);
    }
    self.fall_speed = 0;
};

/*
    Steps the body through the run or the standing cycle, ten frames a
    second, so other players see it move.
*/
void() PlayerAnimate =
{
    local vector flat;
    local float first, last;

    if (self.deadflag != DEAD_NO || time < self.anim_time)
        return;
    self.anim_time = time + 0.1;

    flat = self.velocity;
    flat_z = 0;
    if (vlen(flat) > 30)
    {
        first = FRAME_RUN_FIRST;
        last = FRAME_RUN_LAST;
    }
    else
    {
        first = FRAME_STAND_FIRST;
        last = FRAME_STAND_LAST;
    }

    if (self.frame < first || self.frame >= last)
        self.frame = first;
    else
        self.frame = self.frame + 1;
};
