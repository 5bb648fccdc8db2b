pose_t pose;

float twice(float a)
{
    return a * 2;
}

#ifdef GRENADE_BOUNCE_FIX
float bounce = 1;
#else
float bounce = 0;
#endif

#if MAX_HEALTH > 300
float huge_health;
#endif

void() item_touch =
{
    local float health;
    health = self.health;
    pose.frame = SQUARE(health);
    v_forward_x = twice(pose.frame);
    SKIP_IN_COOP
};
