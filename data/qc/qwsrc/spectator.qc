/*
    spectator.qc -- people who watch without playing

    A client that connects with "spectator" set in its userinfo gets an
    entity of its own but is no player: it flies through walls, nothing
    touches it, and PlayerPreThink and PlayerPostThink are not run for it.
    The engine calls these three instead, with self set to the spectator:

        SpectatorConnect    the spectator has joined
        SpectatorThink      every frame
        SpectatorDisconnect the spectator left
*/

void() SpectatorConnect =
{
    bprint(PRINT_MEDIUM, self.netname, " is watching\n");
    self.watched = world;
    self.fire_released = FALSE;
    centerprint(self, "Press fire to go from one player to the next\n");
};

void() SpectatorDisconnect =
{
    bprint(PRINT_MEDIUM, self.netname, " stopped watching\n");
};

/*
    Moves the spectator to the next player after the one watched last,
    looking the way that player looks.
*/
void() SpectatorNextPlayer =
{
    local entity next;

    next = find(self.watched, classname, "player");
    if (next == world)
        next = find(world, classname, "player");    // wrap around
    if (next == world)
    {
        centerprint(self, "Nobody is playing\n");
        return;
    }

    self.watched = next;
    setorigin(self, next.origin);
    self.angles = next.v_angle;
    self.fixangle = TRUE;
};

void() SpectatorThink =
{
    if (!self.button0)
    {
        self.fire_released = TRUE;
        return;
    }
    if (self.fire_released)
    {
        self.fire_released = FALSE;
        SpectatorNextPlayer();
    }
};
