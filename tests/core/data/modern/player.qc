$frame stand1 stand2

void() player_stand = [$stand1, player_stand]
{
    local anim_t a;
    a.first = STATE_RUN;
    self.origin_z = a.last + FL_TWO;
};
